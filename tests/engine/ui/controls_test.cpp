// Nine-slice sprites, image views, buttons, check boxes, sliders and
// loading bars under touches; slice rects of a 12 x 9 panel image
// (3-pixel dark border) worked out by hand.

#include "engine/label/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::ImageView;
using engine::ui::LoadingBar;
using engine::ui::Scale9Sprite;
using engine::ui::Slider;
using engine::ui::Widget;
using uitest::Strings;

namespace {

// Test fixture that makes the panel and knob images findable by bare file name. The search path
// list belongs to the shared FileUtils instance, so it is changed in SetUp and put back in
// TearDown, which keeps one test's paths from reaching the next.
class UiControls : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The list is copied before the test directory is added; copied afterwards, it would bring
        // the directory back in TearDown.
        savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(std::string(VARNOKT_SOURCE_DIR) + "/tests/data/ui/", true);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        UiTest::TearDown();
    }
    std::vector<std::string> savedPaths;
};

// One expected piece of a nine-slice. The texture rect is in image pixels with y counted down from
// the image's top, while the placed rect is in the sprite's own space with y counted up from the
// bottom.
struct ExpectedSlice {
    Rect texture;
    Rect placed;
};

// Compares slices by index, so the expected list must use the sprite's order: rows from the
// image's top, left to right within a row.
void expectSlices(const Scale9Sprite* sprite, const std::vector<ExpectedSlice>& expected) {
    const auto& slices = sprite->getSlices();
    // A wrong count ends the helper here, before the loop can index past the shorter list. ASSERT
    // returns from this helper alone; the calling test goes on.
    ASSERT_EQ(slices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Adds the slice index to the message of a failed check in this pass of the loop.
        SCOPED_TRACE(i);
        EXPECT_EQ(slices[i].textureRect, expected[i].texture);
        EXPECT_EQ(slices[i].placed, expected[i].placed);
    }
}

TEST_F(UiControls, NineSlicesStretchTheEdgesAndCentreAroundTheCaps) {
    // Caps: left 3, top 2, right 12 - 3 - 6 = 3, bottom 9 - 2 - 4 = 3.
    Scale9Sprite* panel = Scale9Sprite::create("panel.png", Rect::ZERO, Rect(3, 2, 6, 4));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOriginalSize(), Size(12, 9));
    EXPECT_EQ(panel->getPreferredSize(), Size(12, 9));
    EXPECT_FLOAT_EQ(panel->getInsetRight(), 3.0f);
    EXPECT_FLOAT_EQ(panel->getInsetBottom(), 3.0f);
    panel->setPreferredSize(Size(30, 20));
    EXPECT_EQ(panel->getContentSize(), Size(30, 20));
    // Centre 30 - 6 = 24 wide, 20 - 2 - 3 = 15 high; rows listed from the image's top.
    expectSlices(panel, {
                            {Rect(0, 0, 3, 2), Rect(0, 18, 3, 2)},
                            {Rect(3, 0, 6, 2), Rect(3, 18, 24, 2)},
                            {Rect(9, 0, 3, 2), Rect(27, 18, 3, 2)},
                            {Rect(0, 2, 3, 4), Rect(0, 3, 3, 15)},
                            {Rect(3, 2, 6, 4), Rect(3, 3, 24, 15)},
                            {Rect(9, 2, 3, 4), Rect(27, 3, 3, 15)},
                            {Rect(0, 6, 3, 3), Rect(0, 0, 3, 3)},
                            {Rect(3, 6, 6, 3), Rect(3, 0, 24, 3)},
                            {Rect(9, 6, 3, 3), Rect(27, 0, 3, 3)},
                        });
    // The renderer draws one sprite per slice, scaled to its place.
    ASSERT_EQ(panel->getProtectedChildren().size(), 9u);
    // With slices in row order, index 4 of 0 to 8 is the middle of the middle row, the piece that
    // stretches both ways.
    auto* centre = dynamic_cast<engine::Sprite*>(panel->getProtectedChildren().at(4));
    ASSERT_NE(centre, nullptr);
    // The centre is 6 x 4 image pixels drawn at 24 x 15, so the scales are 24 / 6 = 4 and 15 / 4 =
    // 3.75.
    EXPECT_FLOAT_EQ(centre->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(centre->getScaleY(), 3.75f);

    // Scale-9 off: the whole image stretched once.
    panel->setScale9Enabled(false);
    // The preferred size of 30 x 20 survives the switch; what changes is that one slice, and so
    // one child sprite, covers it.
    expectSlices(panel, {{Rect(0, 0, 12, 9), Rect(0, 0, 30, 20)}});
    EXPECT_EQ(panel->getProtectedChildren().size(), 1u);
}

TEST_F(UiControls, CapInsetsDefaultToTheMiddleThirdAndStayInsideTheImage) {
    Scale9Sprite* panel = Scale9Sprite::create("panel.png");
    ASSERT_NE(panel, nullptr);
    // Without given insets the 12 x 9 image is cut in thirds: 12 / 3 = 4 across and 9 / 3 = 3
    // down.
    EXPECT_EQ(panel->getCapInsets(), Rect(4, 3, 4, 3));
    // The origin is clamped into the image first, then the size to what remains. Left 10 leaves 12
    // - 10 = 2 of the 50 asked for. A negative origin moves to 0 without shortening the size, so 5
    // x 5 stays. An origin past the far corner ends on it with nothing left.
    const struct {
        Rect given;
        Rect kept;
    } cases[] = {
        {Rect(10, 0, 50, 50), Rect(10, 0, 2, 9)},
        {Rect(-4, -1, 5, 5), Rect(0, 0, 5, 5)},
        {Rect(20, 20, 1, 1), Rect(12, 9, 0, 0)},
    };
    for (const auto& c : cases) {
        panel->setCapInsets(c.given);
        EXPECT_EQ(panel->getCapInsets(), c.kept);
    }
    panel->setCapInsets(Rect(3, 2, 6, 4));
    // Moving the left inset from 3 to 5 keeps the right cap at 3, so the centre gives up the
    // width: 12 - 5 - 3 = 4.
    panel->setInsetLeft(5);
    EXPECT_EQ(panel->getCapInsets(), Rect(5, 2, 4, 4));
    // Below the top cap there are 9 - 2 = 7 pixels, so the bottom cap stops at 7 and the centre
    // height becomes 0.
    panel->setInsetBottom(20); // more than is left below the top cap
    EXPECT_EQ(panel->getCapInsets(), Rect(5, 2, 4, 0));

    // Caps wider than the target shrink together; the empty centre column goes.
    panel->setCapInsets(Rect(3, 2, 6, 4));
    // The side caps need 3 + 3 = 6 but have 4, so both scale by 4 / 6 to 2 wide. The height still
    // equals the image's 9, so the rows stay 2, 4 and 3 high. Two columns by three rows leave six
    // slices.
    panel->setPreferredSize(Size(4, 9));
    const auto& slices = panel->getSlices();
    ASSERT_EQ(slices.size(), 6u);
    // The top row is 2 high and sits at y 9 - 2 = 7. With the centre column dropped, index 1 is
    // now the right cap, so fixed indices into the list hold only while no column or row is empty.
    EXPECT_EQ(slices[0].placed, Rect(0, 7, 2, 2));
    EXPECT_EQ(slices[1].placed, Rect(2, 7, 2, 2));
}

TEST_F(UiControls, AFramePartKeepsItsOriginalSizeAndOffsetsItsSlices) {
    auto* frame = engine::SpriteFrame::create("panel.png", Rect(2, 1, 8, 6));
    ASSERT_NE(frame, nullptr);
    // The cap insets are measured within the 8 x 6 frame, not within the whole image; the slices'
    // texture rects, by contrast, are in whole-image pixels.
    Scale9Sprite* part = Scale9Sprite::createWithSpriteFrame(frame, Rect(2, 2, 4, 2));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getOriginalSize(), Size(8, 6));
    // The first slice starts at the frame's own corner, (2, 1).
    EXPECT_EQ(part->getSlices().front().textureRect, Rect(2, 1, 2, 2));
    // The right cap is 8 - 2 - 4 = 2 wide and starts at 2 + 2 + 4 = 8; the bottom cap is 6 - 2 - 2
    // = 2 high and starts at 1 + 2 + 2 = 5.
    EXPECT_EQ(part->getSlices().back().textureRect, Rect(8, 5, 2, 2));
    // Another sprite of the same image with other caps.
    Scale9Sprite* other = part->resizableSpriteWithCapInsets(Rect(1, 1, 6, 4));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getCapInsets(), Rect(1, 1, 6, 4));
    // The new sprite covers the same 8 x 6 part, not the full 12 x 9 image.
    EXPECT_EQ(other->getOriginalSize(), Size(8, 6));
    // Nothing to slice: no slices, no crash.
    EXPECT_EQ(Scale9Sprite::create("missing.png"), nullptr);
    // Unlike a create with a missing file, which returns null, create without arguments gives a
    // sprite that has no image yet and must accept size and inset changes in that state.
    Scale9Sprite* empty = Scale9Sprite::create();
    empty->setPreferredSize(Size(10, 10));
    empty->setCapInsets(Rect(1, 1, 1, 1));
    EXPECT_TRUE(empty->getSlices().empty());
    // A null sprite is reported through the return value.
    EXPECT_FALSE(empty->updateWithSprite(nullptr, Rect::ZERO, false, Rect::ZERO));
}

TEST_F(UiControls, ImageViewsTakeTheirImagesSizeUnlessStretched) {
    ImageView* view = ImageView::create("panel.png");
    EXPECT_EQ(view->getContentSize(), Size(12, 9));
    view->setContentSize(Size(50, 50)); // the image decides
    EXPECT_EQ(view->getContentSize(), Size(12, 9));
    // While stretching is off, the view's size comes from the shown part of the image, so a
    // smaller texture rect shrinks the view.
    view->setTextureRect(Rect(0, 0, 6, 3));
    EXPECT_EQ(view->getContentSize(), Size(6, 3));
    // The full rect is restored first, so that the insets below leave caps of 3 on each side: 12 -
    // 3 - 6 and 9 - 3 - 3.
    view->setTextureRect(Rect(0, 0, 12, 9));
    view->setScale9Enabled(true);
    view->setCapInsets(Rect(3, 3, 6, 3));
    view->setContentSize(Size(50, 40));
    EXPECT_EQ(view->getContentSize(), Size(50, 40));
    EXPECT_EQ(view->getImageRenderer()->getPreferredSize(), Size(50, 40));
    // The renderer is placed at the middle of the view, 50 / 2 and 40 / 2.
    EXPECT_EQ(view->getImageRenderer()->getPosition(), Vec2(25, 20));
    EXPECT_EQ(view->getImageRenderer()->getSlices().size(), 9u);
    // Switching stretching off drops the 50 x 40 size and returns to the image's own.
    view->setScale9Enabled(false);
    EXPECT_EQ(view->getContentSize(), Size(12, 9));
}

TEST_F(UiControls, LayoutBackgroundsStretchInNineSlicesWhenAsked) {
    auto* layout = engine::ui::Layout::create();
    layout->setContentSize(Size(60, 40));
    layout->setBackGroundImage("panel.png");
    Scale9Sprite* image = layout->getBackGroundImageRenderer();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(layout->getBackGroundImageTextureSize(), Size(12, 9));
    // Without scale-9 the background keeps the image's size and is centred in the layout, at 60 /
    // 2 and 40 / 2.
    EXPECT_EQ(image->getPreferredSize(), Size(12, 9));
    EXPECT_EQ(image->getPosition(), Vec2(30, 20));
    layout->setBackGroundImageScale9Enabled(true);
    layout->setBackGroundImageCapInsets(Rect(3, 2, 6, 4));
    // With scale-9 on, the background fills the layout, with no new call to setContentSize.
    EXPECT_EQ(image->getPreferredSize(), Size(60, 40));
    ASSERT_EQ(image->getSlices().size(), 9u);
    // The centre is 60 - 3 - 3 = 54 wide and 40 - 2 - 3 = 35 high, and starts above the bottom cap
    // of 3.
    EXPECT_EQ(image->getSlices()[4].placed, Rect(3, 3, 54, 35));
    // A later resize of the layout has to reach the background too.
    layout->setContentSize(Size(80, 40));
    EXPECT_EQ(image->getPreferredSize(), Size(80, 40));
}

// A button of the panel image centred on (100, 100): x 94..106, y 95.5..104.5.
Button* panelButton(engine::Node* parent) {
    Button* button = Button::create("panel.png", "knob.png");
    button->setPosition(Vec2(100, 100));
    parent->addChild(button);
    return button;
}

TEST_F(UiControls, ButtonsShowTheirPressedLookWhilePressedInside) {
    Button* button = panelButton(scene);
    EXPECT_EQ(button->getContentSize(), Size(12, 9));
    record(button, "b");
    press(100, 100);
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    // The pressed action has not been turned on yet, so the pressed image keeps its own size.
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScale(), 1.0f);
    // Leaving the button brings the normal look back although the touch is still down.
    drag(300, 300);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_FALSE(button->getRendererClicked()->isVisible());
    // The touch returns inside before it is lifted, so it ends with a click instead of a cancel.
    drag(101, 101);
    lift();
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_EQ(takeHeard(), (Strings{"b:began", "b:moved", "b:moved", "b:ended", "b:click"}));

    // With the pressed action on, the pressed look grows by the zoom scale.
    button->setPressedActionEnabled(true);
    // The zoom scale is the amount added to 1, hence 1 + 0.25 = 1.25 below.
    button->setZoomScale(0.25f);
    press(100, 100);
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScale(), 1.25f);
    lift();
    EXPECT_FLOAT_EQ(button->getRendererClicked()->getScale(), 1.0f);
    // Taking the events also empties the list, so these do not run into later checks.
    takeHeard();

    // Without a pressed image the normal one zooms.
    Button* plain = Button::create("panel.png");
    plain->setPosition(Vec2(300, 100));
    scene->addChild(plain);
    plain->setPressedActionEnabled(true);
    press(300, 100);
    EXPECT_TRUE(plain->getRendererNormal()->isVisible());
    // No zoom scale was set on this button, so 1.1 also pins the default of 0.1.
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1.1f);
    lift();
}

TEST_F(UiControls, DisabledButtonsLookDisabledAndHearNothing) {
    Button* button = panelButton(scene);
    record(button, "b");
    // Two separate switches: setEnabled governs the touches and setBright the look, so the test
    // sets both here and resets both further down.
    button->setEnabled(false);
    button->setBright(false);
    // No disabled image: the normal one, greyed.
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::GRAY);
    // Once a disabled image exists it takes the place of the greyed normal one.
    button->loadTextureDisabled("knob.png");
    button->setBright(false);
    EXPECT_TRUE(button->getRendererDisabled()->isVisible());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    tap(100, 100);
    EXPECT_TRUE(takeHeard().empty());
    button->setEnabled(true);
    button->setBright(true);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    // The grey state was set on the normal renderer itself, so it has to be cleared again and not
    // just hidden.
    EXPECT_EQ(button->getRendererNormal()->getState(), Scale9Sprite::State::NORMAL);
    tap(100, 100);
    EXPECT_EQ(takeHeard(), (Strings{"b:began", "b:ended", "b:click"}));
}

TEST_F(UiControls, ButtonSizeFollowsTheNormalImageUnlessNineSlicedWithASize) {
    Button* button = Button::create("panel.png");
    // Without nine-slicing the requested size is ignored and the image's 12 x 9 stands; the same
    // call takes effect once scale-9 is on.
    button->setContentSize(Size(40, 30));
    EXPECT_EQ(button->getContentSize(), Size(12, 9));
    button->setScale9Enabled(true);
    button->setContentSize(Size(40, 30));
    EXPECT_EQ(button->getContentSize(), Size(40, 30));
    EXPECT_EQ(button->getRendererNormal()->getPreferredSize(), Size(40, 30));
    EXPECT_EQ(button->getRendererNormal()->getPosition(), Vec2(20, 15));
    button->setScale9Enabled(false);
    EXPECT_EQ(button->getContentSize(), Size(12, 9));

    // A centred title label.
    EXPECT_EQ(button->getTitleRenderer(), nullptr);
    // Asking for the text while there is no label gives an empty string.
    EXPECT_EQ(button->getTitleText(), "");
    button->setTitleText("OK");
    button->setTitleColor(engine::Color3B(1, 2, 3));
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    EXPECT_EQ(button->getTitleText(), "OK");
    // The middle of the 12 x 9 button. The 40 x 30 size is gone, since scale-9 was switched off
    // above.
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(6, 4.5f));
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(1, 2, 3));
    // Clones keep images, title and zoom.
    button->setZoomScale(0.3f);
    auto* copy = dynamic_cast<Button*>(button->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTitleText(), "OK");
    EXPECT_EQ(copy->getContentSize(), Size(12, 9));
    EXPECT_FLOAT_EQ(copy->getZoomScale(), 0.3f);
}

TEST_F(UiControls, ATapReleasedInsideTogglesACheckBoxAfterItsEndedEvent) {
    CheckBox* box = CheckBox::create("panel.png", "knob.png");
    box->setPosition(Vec2(100, 100));
    scene->addChild(box);
    EXPECT_EQ(box->getContentSize(), Size(12, 9));
    record(box, "box");
    // The listener writes into the same list that record fills, which makes the order of touch
    // events and selection events checkable.
    box->addEventListener([this](engine::Ref*, CheckBox::EventType type) {
        heard.push_back(type == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });
    tap(100, 100);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
    tap(100, 100);
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getRendererFrontCross()->isVisible());
    EXPECT_EQ(takeHeard(), (Strings{"box:began", "box:ended", "box:click", "selected", "box:began", "box:ended",
                                    "box:click", "unselected"}));
    // Released outside: no toggle. setSelected reports nothing.
    press(100, 100);
    // Lifting at (300, 300), outside the box, gives a cancel without a click, and the toggle
    // depends on the release inside.
    drag(300, 300);
    lift();
    box->setSelected(true);
    EXPECT_EQ(takeHeard(), (Strings{"box:began", "box:moved", "box:canceled"}));
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
}

// A 100 x 10 slider centred on (150, 100): the bar runs from x 100 to 200.
Slider* wideSlider(engine::Node* parent) {
    Slider* slider = Slider::create("panel.png", "knob.png");
    slider->setScale9Enabled(true);
    // With the bar 100 wide, one pixel of touch movement is one percent, which keeps the numbers
    // in the test easy to follow.
    slider->setContentSize(Size(100, 10));
    slider->setPosition(Vec2(150, 100));
    parent->addChild(slider);
    return slider;
}

TEST_F(UiControls, TheSliderPercentFollowsTheTouchAlongTheBar) {
    Slider* slider = wideSlider(scene);
    std::vector<int> reported;
    slider->addEventListener([&](engine::Ref*, Slider::EventType) { reported.push_back(slider->getPercent()); });
    // The touch lies 133.7 - 100 = 33.7 pixels along the bar, cut to a whole 33.
    press(133.7f, 100);
    EXPECT_EQ(slider->getPercent(), 33); // truncated
    drag(133.9f, 100);                   // still 33: no report
    // Touches past either end keep the drag going and clamp: 250 gives 100, and 40 gives 0.
    drag(250, 100);
    EXPECT_EQ(slider->getPercent(), 100);
    drag(40, 100);
    EXPECT_EQ(slider->getPercent(), 0);
    drag(199.5f, 100);
    lift();
    // Events come from changes of the whole percent. The last drag, 99.5 cut to 99, reports once,
    // and lifting adds nothing.
    EXPECT_EQ(reported, (std::vector<int>{33, 100, 0, 99}));
    // The ball and the progress bar follow the percent.
    EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPositionX(), 99.0f);
    // Both follow the truncated 99 percent of the 100-pixel bar, not the touch at 99.5.
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getPreferredSize().width, 99.0f);

    // setPercent clamps and reports nothing.
    const struct { int given, kept; } cases[] = {{55, 55}, {150, 100}, {-3, 0}};
    for (const auto& c : cases) {
        slider->setPercent(c.given);
        EXPECT_EQ(slider->getPercent(), c.kept);
    }
    // Still the four reports from the drags; the three setPercent calls added none.
    EXPECT_EQ(reported.size(), 4u);
    // A press off the bar does nothing.
    press(150, 300);
    lift();
    // The loop above ended at 0. A press accepted at x 150 would have given 50, so 0 shows it was
    // ignored.
    EXPECT_EQ(slider->getPercent(), 0);
}

TEST_F(UiControls, LoadingBarsClampThePercentAndFillFromTheirDirection) {
    LoadingBar* bar = LoadingBar::create("panel.png", 50);
    EXPECT_EQ(bar->getContentSize(), Size(12, 9));
    // Half of the 12-pixel image; the fill shrinks while the bar's own size stays 12 x 9.
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getPreferredSize().width, 6.0f);
    bar->setScale9Enabled(true);
    bar->setContentSize(Size(200, 20));
    const struct { float given, kept; } cases[] = {{25.5f, 25.5f}, {-5, 0}, {150, 100}, {0, 0}};
    for (const auto& c : cases) {
        bar->setPercent(c.given);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.kept);
        // The fill is measured against the clamped percent: 25.5 of 200 pixels is 51, and 150
        // fills 200, not 300.
        EXPECT_FLOAT_EQ(bar->getBarRenderer()->getPreferredSize().width, 200 * c.kept / 100);
    }
    bar->setPercent(30);
    // The default direction pins the fill's left edge to the bar's left end at half height, so it
    // grows rightwards.
    EXPECT_EQ(bar->getBarRenderer()->getPosition(), Vec2(0, 10));
    EXPECT_EQ(bar->getBarRenderer()->getAnchorPoint(), Vec2(0, 0.5f));
    bar->setDirection(LoadingBar::Direction::RIGHT);
    // Filling from the right pins the right edge to x 200 instead; the width stays 30 percent, 60
    // pixels, covering x 140 to 200.
    EXPECT_EQ(bar->getBarRenderer()->getPosition(), Vec2(200, 10));
    EXPECT_EQ(bar->getBarRenderer()->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getPreferredSize().width, 60.0f);
}

TEST_F(UiControls, WidgetsMadeWithoutCreateStillWork) {
    // Scripts may make objects with `new`, which never calls init.
    auto* button = new Button();
    // The title is set before an image is loaded, so the label code may not rely on one.
    button->setTitleText("x");
    button->loadTextureNormal("panel.png");
    EXPECT_EQ(button->getContentSize(), Size(12, 9));
    // An object made with new is owned by its maker, so the test gives up its reference itself.
    button->release();
    auto* slider = new Slider();
    slider->setPercent(20);
    slider->release();
    auto* bar = new LoadingBar();
    bar->setPercent(20);
    bar->release();
    auto* sprite = new Scale9Sprite();
    sprite->setPreferredSize(Size(5, 5));
    sprite->setInsetLeft(1);
    // The setters above had no image to work on, so there is still nothing to slice.
    EXPECT_TRUE(sprite->getSlices().empty());
    sprite->release();
}

} // namespace
