// Widgets under touches, percent geometry, focus and clones.

#include <typeinfo>

#include "engine/2d/ClippingRectangleNode.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerFocus.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Size;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::Widget;
using uitest::Strings;
using uitest::UiTest;

namespace {

// A 100 x 50 touch widget centred on (200, 100): x 150..250, y 75..125.
Widget* touchWidget(engine::Node* parent) {
    // The position is in the parent's space, so the ranges above are scene ranges only under a
    // parent that sits untransformed at the scene's origin. Under a parent at x 1000, for example,
    // the same widget spans scene x 1150..1250.
    Widget* widget = Widget::create();
    widget->setContentSize(Size(100.0f, 50.0f));
    widget->setPosition(Vec2(200.0f, 100.0f));
    widget->setTouchEnabled(true);
    parent->addChild(widget);
    return widget;
}

// Writes down the touch phases descendants report to it.
class InterceptingLayout : public Layout {
public:
    // The new layout is autoreleased, so the caller holds no reference of its own and has to add
    // it to a parent before the pool is next cleared.
    static InterceptingLayout* create() {
        auto* layout = new InterceptingLayout();
        layout->init();
        layout->autorelease();
        return layout;
    }
    // Does not call the base version, so a report ends in the two lists here. The type is kept as
    // its number, which lets a test compare a whole gesture with a plain list such as {0, 1, 2}.
    void interceptTouchEvent(TouchEventType type, Widget* sender, engine::Touch* touch) override {
        intercepted.push_back(static_cast<int>(type));
        senders.push_back(sender);
    }
    std::vector<int> intercepted;
    // Plain pointers without a reference: they may be compared or followed only while the
    // reporting widgets are alive.
    std::vector<Widget*> senders;
};

// The highlight is read inside the listener, which shows that it is already set when BEGAN is
// reported and not merely by the time press() returns. The listeners hold locals by reference, so
// no touch may be sent to this widget after the test body ends.
TEST_F(UiTest, ATapInsideHighlightsThenEndsWithAClick) {
    Widget* widget = touchWidget(scene);
    bool highlightedAtBegan = false;
    widget->addTouchEventListener([&](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::BEGAN)
            highlightedAtBegan = widget->isHighlighted();
        // Phases are recorded as numbers: 0 began, 1 moved, 2 ended, and 3 would be canceled.
        heard.push_back(std::to_string(static_cast<int>(type)));
    });
    widget->addClickEventListener([&](engine::Ref* sender) { heard.push_back(sender == widget ? "click" : "?"); });
    press(160.0f, 80.0f);
    EXPECT_TRUE(highlightedAtBegan);
    drag(170.0f, 90.0f);
    EXPECT_TRUE(widget->isHighlighted());
    lift();
    EXPECT_FALSE(widget->isHighlighted());
    EXPECT_EQ(takeHeard(), (Strings{"0", "1", "2", "click"}));
    // lift() sets no new point, so the end position is that of the last drag, (170, 90), while the
    // began position stays where the finger first landed.
    EXPECT_EQ(widget->getTouchBeganPosition(), Vec2(160.0f, 80.0f));
    EXPECT_EQ(widget->getTouchEndPosition(), Vec2(170.0f, 90.0f));
}

// Where the finger is when it lifts decides the outcome: outside gives canceled, inside gives
// ended and then click. A cancel from the dispatcher gives canceled wherever the finger is.
TEST_F(UiTest, ReleaseOutsideOrCancelEndsCanceledWithoutClick) {
    Widget* widget = touchWidget(scene);
    record(widget, "w");
    press(160.0f, 80.0f);
    // Far outside 150..250 by 75..125, yet the widget still hears the move, because it took the
    // touch at the press. Only the highlight goes.
    drag(400.0f, 400.0f);
    EXPECT_FALSE(widget->isHighlighted());
    lift();
    EXPECT_EQ(takeHeard(), (Strings{"w:began", "w:moved", "w:canceled"}));

    // Back inside before lifting still counts as a click.
    press(160.0f, 80.0f);
    drag(400.0f, 400.0f);
    // (240, 120) is within the rectangle again, so the excursion leaves no trace beyond a second
    // "moved".
    drag(240.0f, 120.0f);
    lift();
    EXPECT_EQ(takeHeard(), (Strings{"w:began", "w:moved", "w:moved", "w:ended", "w:click"}));

    // The finger has not left the widget here, which shows that cancel() alone is enough to
    // suppress the click.
    press(160.0f, 80.0f);
    cancel();
    EXPECT_EQ(takeHeard(), (Strings{"w:began", "w:canceled"}));
}

TEST_F(UiTest, TouchesLandOnlyInsideTheContentRectangle) {
    Widget* widget = touchWidget(scene);
    record(widget, "w");
    // The edges belong to the widget: its corners (150, 75) and (250, 125) hit, while one unit to
    // the left of the left edge (149) or above the top edge (126) misses.
    const struct {
        float x, y;
        bool hits;
    } cases[] = {
        {150.0f, 75.0f, true},   {250.0f, 125.0f, true}, {149.0f, 80.0f, false},
        {200.0f, 126.0f, false}, {200.0f, 100.0f, true},
    };
    // takeHeard() empties the record, so each point is judged on its own tap.
    for (const auto& c : cases) {
        tap(c.x, c.y);
        EXPECT_EQ(!takeHeard().empty(), c.hits) << c.x << "," << c.y;
    }
}

TEST_F(UiTest, HitsFollowScaledAndRotatedParents) {
    // Parent at (100, 100), scale 2, turned 90 degrees clockwise: the
    // child's point (x, y) lands on the scene at (100 + 2y, 100 - 2x).
    engine::Node* parent = engine::Node::create();
    parent->setPosition(Vec2(100.0f, 100.0f));
    parent->setScale(2.0f);
    parent->setRotation(90.0f);
    scene->addChild(parent);
    Widget* widget = Widget::create();
    // With the anchor at the corner, the widget covers exactly 0..10 by 0..10 in the parent's
    // space, and parent coordinates can be read as child coordinates.
    widget->setAnchorPoint(Vec2::ZERO);
    widget->setContentSize(Size(10.0f, 10.0f));
    widget->setTouchEnabled(true);
    parent->addChild(widget);
    record(widget, "w");

    EXPECT_TRUE(widget->hitTest(Vec2(110.0f, 90.0f)));   // child (5, 5)
    EXPECT_TRUE(widget->hitTest(Vec2(119.0f, 81.0f)));   // child (9.5, 9.5)
    // The two misses tell wrong transforms apart: (90, 110) would hit if the parent were turned
    // anticlockwise, and (110, 110) would hit if the rotation were ignored.
    EXPECT_FALSE(widget->hitTest(Vec2(90.0f, 110.0f)));  // child (-5, -5)
    EXPECT_FALSE(widget->hitTest(Vec2(110.0f, 110.0f))); // child (-5, 5)
    tap(110.0f, 90.0f);
    EXPECT_EQ(takeHeard(), (Strings{"w:began", "w:ended", "w:click"}));
    tap(90.0f, 110.0f);
    EXPECT_TRUE(takeHeard().empty());
}

// A touch has to lie inside the widget and also inside the clipping region above it. The clip
// covers 0..100, so (120, 120) is within the widget but cut away, while (90, 90) is within both
// and gives began, ended and click.
TEST_F(UiTest, ClippingAncestorsCutTouchesAway) {
    Layout* clip = Layout::create();
    clip->setContentSize(Size(100.0f, 100.0f));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    Widget* widget = Widget::create();
    widget->setContentSize(Size(200.0f, 200.0f));
    widget->setPosition(Vec2(50.0f, 50.0f)); // spans -50..150
    widget->setTouchEnabled(true);
    clip->addChild(widget);
    record(widget, "w");

    tap(120.0f, 120.0f);
    EXPECT_TRUE(takeHeard().empty());
    tap(90.0f, 90.0f);
    EXPECT_EQ(takeHeard().size(), 3u);
    // The point that missed before now hits, so the clip alone was the reason for the miss.
    clip->setClippingEnabled(false);
    tap(120.0f, 120.0f);
    EXPECT_EQ(takeHeard().size(), 3u);

    // A clipping rectangle node above counts too, in its own space.
    auto* rectClip = engine::ClippingRectangleNode::create(engine::Rect(0.0f, 0.0f, 50.0f, 50.0f));
    rectClip->setPosition(Vec2(1000.0f, 0.0f));
    scene->addChild(rectClip);
    // The region covers scene x 1000..1050 and y 0..50. hitTest looks only at the widget's own
    // rectangle and says yes at (1160, 80). The clipping question is asked separately and says yes
    // at (1010, 10), although the widget is not there.
    Widget* inner = touchWidget(rectClip); // scene x 1150..1250: outside the 50 x 50 region
    EXPECT_TRUE(inner->hitTest(Vec2(1160.0f, 80.0f)));
    EXPECT_FALSE(inner->isClippingParentContainsPoint(Vec2(1160.0f, 80.0f)));
    EXPECT_TRUE(inner->isClippingParentContainsPoint(Vec2(1010.0f, 10.0f)));
}

// Both widgets cover the same rectangle, and the one added later is asked first. With swallowing
// on, the touch stops there. With it off, both take the touch, and each phase goes to the upper
// widget and then the lower, a click following directly after its own widget's "ended".
TEST_F(UiTest, SwallowingDecidesWhetherWidgetsBelowHearTheTouch) {
    Widget* below = touchWidget(scene);
    Widget* above = touchWidget(scene);
    record(below, "below");
    record(above, "above");
    tap(200.0f, 100.0f);
    EXPECT_EQ(takeHeard(), (Strings{"above:began", "above:ended", "above:click"}));
    above->setSwallowTouches(false);
    EXPECT_FALSE(above->isSwallowTouches());
    tap(200.0f, 100.0f);
    EXPECT_EQ(takeHeard(),
              (Strings{"above:began", "below:began", "above:ended", "above:click", "below:ended", "below:click"}));
}

// Each switch is put back before the next is thrown, so every silent tap has one cause: the widget
// disabled, its parent hidden, its parent disabled, or touch turned off.
TEST_F(UiTest, HiddenDisabledOrUntouchableWidgetsHearNothing) {
    Layout* parent = Layout::create();
    parent->setContentSize(Size(400.0f, 400.0f));
    scene->addChild(parent);
    Widget* widget = touchWidget(parent);
    record(widget, "w");
    const auto listeners = [] {
        return engine::Director::getInstance()->getEventDispatcher()->getListenerCount(
            engine::EventListenerTouchOneByOne::LISTENER_ID);
    };
    // Counted while the widget is touch-enabled, so that turning touch off must lower it by
    // exactly one.
    const std::size_t before = listeners();

    widget->setEnabled(false);
    tap(200.0f, 100.0f);
    widget->setEnabled(true);
    parent->setVisible(false);
    tap(200.0f, 100.0f);
    parent->setVisible(true);
    parent->setEnabled(false);
    tap(200.0f, 100.0f);
    parent->setEnabled(true);
    widget->setTouchEnabled(false);
    EXPECT_EQ(listeners(), before - 1);
    tap(200.0f, 100.0f);
    // One check covers all four taps, since nothing empties the record in between.
    EXPECT_TRUE(takeHeard().empty());
    widget->setTouchEnabled(true);
    // A control: the same point is heard once everything is back on, so the silence above did not
    // come from a misplaced tap.
    tap(200.0f, 100.0f);
    EXPECT_EQ(takeHeard().size(), 3u);
}

// The parent is not touch-enabled itself; it learns of the gesture only through the child's
// reports, which name the child as sender.
TEST_F(UiTest, TouchesArePropagatedToParentWidgetsUnlessTurnedOff) {
    InterceptingLayout* parent = InterceptingLayout::create();
    parent->setContentSize(Size(400.0f, 400.0f));
    scene->addChild(parent);
    Widget* widget = touchWidget(parent);
    press(200.0f, 100.0f);
    drag(201.0f, 100.0f);
    lift();
    EXPECT_EQ(parent->intercepted, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(parent->senders.front(), widget);
    // Without this the first gesture's three entries would remain and hide whether the second one
    // reported anything.
    parent->intercepted.clear();
    widget->setPropagateTouchEvents(false);
    tap(200.0f, 100.0f);
    EXPECT_TRUE(parent->intercepted.empty());
}

TEST_F(UiTest, PercentSizeAndPositionFollowTheParent) {
    Layout* parent = Layout::create();
    parent->setContentSize(Size(200.0f, 100.0f));
    scene->addChild(parent);
    Widget* child = Widget::create();
    child->setSizeType(Widget::SizeType::PERCENT);
    child->setSizePercent(Vec2(0.5f, 0.25f));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.25f, 0.5f));
    // The percents are set before there is a parent to measure. Adding the child resolves them at
    // once: 200 x 0.5 by 100 x 0.25 gives size 100 x 25, and 200 x 0.25, 100 x 0.5 gives position
    // (50, 50).
    parent->addChild(child);
    EXPECT_EQ(child->getContentSize(), Size(100.0f, 25.0f));
    EXPECT_EQ(child->getPosition(), Vec2(50.0f, 50.0f));
    // No frame is run before the checks, so the resize itself has to update the child.
    parent->setContentSize(Size(400.0f, 200.0f));
    EXPECT_EQ(child->getContentSize(), Size(200.0f, 50.0f));
    EXPECT_EQ(child->getPosition(), Vec2(100.0f, 100.0f));

    // Absolute widgets keep their size and position and learn their percents.
    Widget* fixed = Widget::create();
    fixed->setContentSize(Size(40.0f, 20.0f));
    parent->addChild(fixed);
    // Against the 400 x 200 parent the percents become 40/400 and 20/200 for the size, and 100/400
    // and 50/200 for the position.
    fixed->setPosition(Vec2(100.0f, 50.0f));
    EXPECT_EQ(fixed->getSizePercent(), Vec2(0.1f, 0.1f));
    EXPECT_EQ(fixed->getPositionPercent(), Vec2(0.25f, 0.25f));
    parent->setContentSize(Size(800.0f, 400.0f));
    EXPECT_EQ(fixed->getContentSize(), Size(40.0f, 20.0f));
    EXPECT_EQ(fixed->getPosition(), Vec2(100.0f, 50.0f));
    // Boundaries of the 40 x 20 widget centred on (100, 50), scaled by 2 across.
    fixed->setScaleX(2.0f);
    // Scaling makes the widget 80 wide around x 100, hence 60..140. The height stays 20, hence
    // 40..60.
    EXPECT_EQ(fixed->getLeftBoundary(), 60.0f);
    EXPECT_EQ(fixed->getRightBoundary(), 140.0f);
    EXPECT_EQ(fixed->getBottomBoundary(), 40.0f);
    EXPECT_EQ(fixed->getTopBoundary(), 60.0f);
}

// A focus listener noting each change as (lost, got).
engine::EventListenerFocus* recordFocusChanges(std::vector<std::pair<Widget*, Widget*>>* changes) {
    // The listener writes through the caller's pointer, so the vector has to outlive every focus
    // change it can hear. A fixed priority ties it to no node; the listener is returned so that a
    // caller can remove it.
    auto* listener = engine::EventListenerFocus::create();
    listener->onFocusChanged = [changes](Widget* lose, Widget* get) { changes->emplace_back(lose, get); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

TEST_F(UiTest, RequestFocusMovesTheFocusAndTellsFocusListeners) {
    std::vector<std::pair<Widget*, Widget*>> changes;
    recordFocusChanges(&changes);
    Widget* a = touchWidget(scene);
    Widget* b = touchWidget(scene);
    a->requestFocus();
    b->requestFocus();
    // Asking again for a focus already held is no change, so only two entries are expected.
    b->requestFocus();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], std::make_pair(static_cast<Widget*>(nullptr), a));
    EXPECT_EQ(changes[1], std::make_pair(a, b));
    EXPECT_FALSE(a->isFocused());
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), b);
    // The current focus is static state that outlives a scene, so it must not go on naming a
    // widget that has left the tree.
    b->removeFromParent();
    drain();
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), nullptr);
}

TEST_F(UiTest, SetFocusedMovesTheFocusAsNavigationDoes) {
    std::vector<std::pair<Widget*, Widget*>> changes;
    engine::EventListenerFocus* listener = recordFocusChanges(&changes);
    Widget* a = touchWidget(scene);
    Widget* b = touchWidget(scene);
    Widget* plain = touchWidget(scene);
    plain->setFocusEnabled(false);
    using Change = std::pair<Widget*, Widget*>;
    // The steps run in order and each starts from the focus the last one left. For example, the
    // fourth drops a while b holds the focus, so nothing is reported and b remains current.
    const struct {
        Widget* widget;
        bool focus;
        std::vector<Change> heard;
        Widget* current;
    } steps[] = {
        {a, true, {Change(nullptr, a)}, a},
        {b, true, {Change(a, b)}, b},
        {b, true, {}, b},
        {a, false, {}, b},    // not focused: nothing moves
        {plain, true, {}, b}, // not focus-enabled: only its flag
        {b, false, {Change(b, nullptr)}, nullptr},
        {b, false, {}, nullptr},
    };
    for (const auto& step : steps) {
        // The pointer difference is the step's index, which a failure then prints.
        SCOPED_TRACE(&step - steps);
        changes.clear();
        step.widget->setFocused(step.focus);
        EXPECT_EQ(changes, step.heard);
        EXPECT_EQ(Widget::getCurrentFocusedWidget(), step.current);
        EXPECT_EQ(step.widget->isFocused(), step.focus);
        // For a and b the flag must agree with the current focus. The third widget is left out
        // because its flag can be set without its ever becoming current.
        for (Widget* w : {a, b})
            EXPECT_EQ(w->isFocused(), w == step.current);
    }
    EXPECT_TRUE(plain->isFocused());
    // The listener points at the local vector, so it is taken out before that vector goes.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

// The widget at x 200 is 50 away and wins over the one at 280, which is 130 away. With nothing to
// the left, the search returns the widget it started from.
TEST_F(UiTest, FindNextFocusedWidgetPicksTheNearestInTheDirection) {
    Layout* root = Layout::create();
    root->setContentSize(Size(300.0f, 300.0f));
    scene->addChild(root);
    auto at = [&](float x, float y) {
        Widget* w = Widget::create();
        w->setContentSize(Size(10.0f, 10.0f));
        w->setPosition(Vec2(x, y));
        root->addChild(w);
        return w;
    };
    Widget* centre = at(150.0f, 150.0f);
    Widget* right = at(200.0f, 150.0f);
    Widget* farRight = at(280.0f, 150.0f);
    Widget* up = at(150.0f, 250.0f);
    (void)farRight;
    EXPECT_EQ(centre->findNextFocusedWidget(Widget::FocusDirection::RIGHT, centre), right);
    EXPECT_EQ(centre->findNextFocusedWidget(Widget::FocusDirection::UP, centre), up);
    EXPECT_EQ(centre->findNextFocusedWidget(Widget::FocusDirection::LEFT, centre), centre);

    // With D-pad navigation on, the arrow keys move the focus that way.
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto key = [&](engine::EventKeyboard::KeyCode code) {
        engine::EventKeyboard event(code, true);
        dispatcher->dispatchEvent(&event);
    };
    centre->requestFocus();
    // Navigation has not been switched on yet, so the key leaves the focus alone.
    key(engine::EventKeyboard::KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), centre);
    Widget::enableDpadNavigation(true);
    key(engine::EventKeyboard::KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), right);
    // From (200, 150) the centre is nearer than the widget at (150, 250), which also lies to the
    // left. The up key then leads on from the centre.
    key(engine::EventKeyboard::KeyCode::KEY_LEFT_ARROW);
    key(engine::EventKeyboard::KeyCode::KEY_UP_ARROW);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), up);
    // The switch is static and would carry over into later tests. The down key that follows has
    // the centre below it to go to, so an unmoved focus shows that navigation is off.
    Widget::enableDpadNavigation(false);
    key(engine::EventKeyboard::KeyCode::KEY_DOWN_ARROW);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), up);
}

TEST_F(UiTest, CloneCopiesClassPropertiesAndChildWidgetsButNotListeners) {
    Layout* model = Layout::create();
    model->setName("panel");
    model->setTag(7);
    model->setActionTag(9);
    model->setContentSize(Size(120.0f, 80.0f));
    model->setPosition(Vec2(200.0f, 100.0f));
    model->setTouchEnabled(true);
    model->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    model->setBackGroundColor(engine::Color3B(10, 20, 30));
    model->setLayoutType(Layout::Type::VERTICAL);
    auto* parameter = engine::ui::LinearLayoutParameter::create();
    parameter->setGravity(engine::ui::LinearGravity::RIGHT);
    model->setLayoutParameter(parameter);
    Button* button = Button::create();
    button->setName("ok");
    model->addChild(button);
    // A bare node is not a widget, so the clone leaves it out and ends up with one child.
    engine::Node* plain = engine::Node::create();
    model->addChild(plain);
    record(model, "model");

    Widget* copy = model->clone();
    // typeid compares the exact class, so a copy made as a plain Widget would fail here, before
    // the downcast below relies on it.
    ASSERT_EQ(typeid(*copy), typeid(Layout));
    auto* layout = static_cast<Layout*>(copy);
    EXPECT_EQ(layout->getName(), "panel");
    EXPECT_EQ(layout->getTag(), 7);
    EXPECT_EQ(layout->getActionTag(), 9);
    EXPECT_EQ(layout->getContentSize(), Size(120.0f, 80.0f));
    EXPECT_EQ(layout->getPosition(), Vec2(200.0f, 100.0f));
    EXPECT_TRUE(layout->isTouchEnabled());
    EXPECT_EQ(layout->getBackGroundColor(), engine::Color3B(10, 20, 30));
    EXPECT_NE(layout->getBackGroundColorRenderer(), nullptr);
    EXPECT_EQ(layout->getLayoutType(), Layout::Type::VERTICAL);
    auto* copiedParameter = dynamic_cast<engine::ui::LinearLayoutParameter*>(layout->getLayoutParameter());
    ASSERT_NE(copiedParameter, nullptr);
    // The parameter has to be a separate object with equal content; a shared one would let a
    // change to the copy alter the model.
    EXPECT_NE(copiedParameter, parameter);
    EXPECT_EQ(copiedParameter->getGravity(), engine::ui::LinearGravity::RIGHT);
    ASSERT_EQ(layout->getChildrenCount(), 1);
    EXPECT_EQ(typeid(*layout->getChildren().at(0)), typeid(Button));
    EXPECT_EQ(layout->getChildren().at(0)->getName(), "ok");

    scene->addChild(copy);
    // Proves that the tap lands on the copy, so the silence after it means the listeners were not
    // copied. The model itself is never added to the scene.
    EXPECT_TRUE(copy->hitTest(Vec2(200.0f, 100.0f)));
    tap(200.0f, 100.0f);
    EXPECT_TRUE(takeHeard().empty());
}

} // namespace
