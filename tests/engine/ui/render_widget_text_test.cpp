// Widget text drawn into the offscreen frame: every kind of text widget and
// a button title lands inside its widget's rectangle (as the widget reports
// it), placed as its alignment says; tints and fades reach what is drawn.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "engine/actions/ActionInterval.h"
#include "engine/label/Label.h"
#include "engine/studio/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextWidgets.h"
#include "support/gl_frame.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::Widget;
using gltest::Rgba;

// Scratch images: a char map of two white 4 x 8 cells ('0' and '1'), a
// bitmap font whose "A" and "B" are those cells, and a dark blue 60 x 30 button.
struct WidgetTextFiles {
    WidgetTextFiles() {
        // mkdtemp rewrites the X's of its argument in place, so the pattern is a writable array
        // and the folder name is copied from it after the call.
        char pattern[] = "/tmp/varnokt-widget-text-XXXXXX";
        ok = mkdtemp(pattern) != nullptr;
        folder = pattern;
        // The chain stops at the first failure, so no image is saved when the folder could not be
        // made; the tests assert ok before they draw.
        ok =
            ok && save("cells.png", 8, 8, Rgba{255, 255, 255, 255}) && save("button.png", 60, 30, Rgba{0, 0, 160, 255});
        // Ids 65 and 66 are 'A' and 'B'. With an advance equal to the cell width and no offsets
        // the glyphs touch, so "ABAB" is one white block of 16 x 8.
        std::ofstream(folder + "/cells.fnt")
            << "info face=\"cells\" size=8\n"
               "common lineHeight=8 base=8 scaleW=8 scaleH=8 pages=1\n"
               "page id=0 file=\"cells.png\"\n"
               "chars count=2\n"
               "char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0\n"
               "char id=66 x=4 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=4 page=0\n";
    }
    // rmdir removes only an empty folder, so the files go first. Each test keeps this object as a
    // local until its end, which keeps the paths valid while the frame is drawn.
    ~WidgetTextFiles() {
        for (const char* name : {"cells.png", "button.png", "cells.fnt"})
            std::remove(path(name).c_str());
        rmdir(folder.c_str());
    }
    // Fills the whole image with one colour, so row order does not matter and the drawn shape is
    // exactly the image's rectangle. The cast comes first so that the byte count is worked out in
    // size_t.
    bool save(const char* name, int w, int h, Rgba c) const {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = static_cast<unsigned char>(c.r);
            rgba[i + 1] = static_cast<unsigned char>(c.g);
            rgba[i + 2] = static_cast<unsigned char>(c.b);
            rgba[i + 3] = static_cast<unsigned char>(c.a);
        }
        engine::Image image;
        return image.initWithRawData(rgba.data(), rgba.size(), w, h, 8) && image.saveToFile(path(name), false);
    }
    std::string path(const char* name) const { return folder + "/" + name; }
    bool ok = false;
    std::string folder;
};

// The bounding box of the matching pixels, in whole pixels with both ends included. The right and
// top edges are therefore at max + 1: ink from 80 to 119 has its middle at (80 + 119 + 1) / 2 =
// 100.
struct Ink {
    int count = 0;
    // Inverted start values, so that the first pixel found replaces all four. With no ink they
    // stay as they are and mean nothing, so count has to be looked at first.
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
    float midX() const { return (minX + maxX + 1) / 2.0f; }
    float midY() const { return (minY + maxY + 1) / 2.0f; }
};

// Scans the whole frame, not just the widget's area, so ink that strays outside the rectangle
// widens the box and is noticed. The placement test compares minY with the bottom of the
// rectangle, so rows count upwards.
Ink inkOf(const gltest::GLFrame& frame, const std::function<bool(const Rgba&)>& isInk) {
    Ink ink;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (isInk(frame.pixelAt(x, y))) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// The button image (0, 0, 160) fails on red and green, so a title is told apart from what it lies
// on. Soft glyph edges over black count from about 59 % coverage (150 / 255); fainter ones are
// left out.
bool whiteInk(const Rgba& c) { return c.r > 150 && c.g > 150 && c.b > 150; }

// The widget's rectangle in its parent (the scene), as a script reads it back.
Rect reportedRect(Widget* widget) {
    // The position is where the anchor point lies, so the corner is found by stepping back by the
    // anchor's share of the size: 150 x 70 at (100, 50) with anchor (0.5, 0.5) starts at (25, 15).
    // Scale and rotation are not taken into account.
    const Size size = widget->getContentSize();
    const Vec2 anchor = widget->getAnchorPoint();
    const Vec2 at = widget->getPosition();
    return Rect(at.x - anchor.x * size.width, at.y - anchor.y * size.height, size.width, size.height);
}

enum class Place { START, CENTRE, END }; // left / bottom, centre, right / top

// One row of the placement test. The widget is built by a function because the scratch files exist
// only while a test runs, and the test sets up the director before it calls make.
struct TextCase {
    const char* name;
    std::function<Widget*(const WidgetTextFiles&)> make;
    Place horizontal, vertical;
    float tolerance; // how far from its place the ink may lie (glyph bearings)
};

// (100, 50) is the middle of the 200 x 100 frame that the tests here use. Returning the plain
// Widget pointer gives the table's lambdas a common result type.
Widget* atCentre(Widget* widget) {
    widget->setPosition(Vec2(100, 50));
    return widget;
}

// The area is much larger than the word, so a wrong alignment moves the ink by far more than the
// tolerance. Adapting to the content is switched off before the size is set, so that the 150 x 70
// holds instead of the text's own size.
Widget* sizedText(engine::TextHAlignment h, engine::TextVAlignment v) {
    auto* text = engine::ui::Text::create("Hig", "Arial", 20);
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(150, 70));
    text->setTextHorizontalAlignment(h);
    text->setTextVerticalAlignment(v);
    return atCentre(text);
}

// The order matters: StretchedCharMapCoversExactlyTheWidget takes its case by index 5, so a row
// added or moved above that one has to be matched there. The names become parts of the test names
// and must be unique, made of letters and digits.
const TextCase kTextCases[] = {
    {"Text", [](const WidgetTextFiles&) { return atCentre(engine::ui::Text::create("Hig", "Arial", 24)); },
     Place::CENTRE, Place::CENTRE, 4},
    {"TextInItsAreaRightBottom",
     [](const WidgetTextFiles&) { return sizedText(engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM); },
     Place::END, Place::START, 5},
    {"TextInItsAreaCentred",
     [](const WidgetTextFiles&) { return sizedText(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER); },
     Place::CENTRE, Place::CENTRE, 5},
    {"TextInItsAreaLeftTop",
     [](const WidgetTextFiles&) { return sizedText(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP); },
     Place::START, Place::END, 6},
    {"TextAtlas",
     [](const WidgetTextFiles& files) {
         // Four cells of 4 x 8 make 16 x 8 solid white pixels. Such ink has no bearings, hence the
         // tolerance of 0.
         return atCentre(engine::ui::TextAtlas::create("0110", files.path("cells.png"), 4, 8, "0"));
     },
     Place::CENTRE, Place::CENTRE, 0},
    {"TextAtlasStretchedToItsSize",
     [](const WidgetTextFiles& files) {
         // Two cells are 8 x 8 by themselves; the set size stretches them 5 times across and 2.5
         // times up.
         auto* atlas = engine::ui::TextAtlas::create("01", files.path("cells.png"), 4, 8, "0");
         atlas->ignoreContentAdaptWithSize(false);
         atlas->setContentSize(Size(40, 20));
         return atCentre(atlas);
     },
     Place::CENTRE, Place::CENTRE, 0},
    {"TextBMFont",
     [](const WidgetTextFiles& files) {
         return atCentre(engine::ui::TextBMFont::create("ABAB", files.path("cells.fnt")));
     },
     Place::CENTRE, Place::CENTRE, 0},
    {"TextField",
     [](const WidgetTextFiles&) {
         auto* field = engine::ui::TextField::create("name", "Arial", 20);
         field->setString("Hig");
         return atCentre(field);
     },
     Place::CENTRE, Place::CENTRE, 4},
    {"TextFieldOfItsOwnSize",
     [](const WidgetTextFiles&) {
         // No vertical alignment is set, and the row expects the text at the top: the field spans
         // y 30 to 70, so with the tolerance of 6 + 1 the ink has to reach at least 63.
         auto* field = engine::ui::TextField::create("name", "Arial", 20);
         field->setString("Hig");
         field->ignoreContentAdaptWithSize(false);
         field->setContentSize(Size(150, 40));
         field->setTextHorizontalAlignment(engine::TextHAlignment::RIGHT);
         return atCentre(field);
     },
     Place::END, Place::END, 6},
    {"ButtonTitle",
     [](const WidgetTextFiles& files) {
         // The 60 x 30 image is enlarged to 120 x 50, so the title is checked against the size
         // that was set and not against the image's.
         auto* button = engine::ui::Button::create(files.path("button.png"));
         button->setScale9Enabled(true);
         button->setContentSize(Size(120, 50));
         button->setTitleText("Hig");
         button->setTitleFontSize(24);
         return atCentre(button);
     },
     Place::CENTRE, Place::CENTRE, 4},
    {"ButtonTitleWithoutImage",
     [](const WidgetTextFiles&) {
         // Neither an image nor a size is given, so the case passes only if the button reports a
         // rectangle that encloses its title.
         auto* button = engine::ui::Button::create();
         button->setTitleText("Hig");
         button->setTitleFontSize(24);
         return atCentre(button);
     },
     Place::CENTRE, Place::CENTRE, 4},
    {"EditorFileTextAndButton",
     [](const WidgetTextFiles& files) -> Widget* {
         // The button is named "b" because the test looks the inner widget up by that name. Its
         // position is relative to the layout but is compared with frame pixels, which works while
         // the layout's corner is at the scene's origin.
         engine::Node* root = engine::CSLoader::getInstance()->loadNodeWithContent(
             R"({"format": "varnokt-editor", "version": 1, "kind": "node", "root": {"class": "Layout",
                 "size": [200, 100], "children": [
                 {"class": "Button", "name": "b", "position": [100, 50], "size": [120, 50],
                  "props": {"texture": ")" +
             files.path("button.png") + R"(", "text": "Hig"}}]}})");
         // The cast gives null for a null root as well as for another class; the test then stops
         // at its ASSERT_NE instead of using the pointer.
         auto* layout = dynamic_cast<engine::ui::Layout*>(root);
         if (!layout)
             return nullptr;
         return layout;
     },
     Place::CENTRE, Place::CENTRE, 4},
};

// The class serves TEST_P and TEST_F alike; a TEST_F body has no parameter and must not call
// GetParam().
class WidgetTextPlacement : public gltest::GLFrame, public ::testing::WithParamInterface<TextCase> {};

TEST_P(WidgetTextPlacement, TextLiesInsideItsWidgetWhereItsAlignmentPutsIt) {
    WidgetTextFiles files;
    ASSERT_TRUE(files.ok);
    director(200, 100);
    engine::Scene* scene = engine::Scene::create();
    Widget* widget = GetParam().make(files);
    ASSERT_NE(widget, nullptr);
    scene->addChild(widget);
    drawFrame(scene);
    // An editor tree: the button inside the loaded layout is the widget looked at.
    if (auto* inner = dynamic_cast<Widget*>(widget->getChildByName("b")))
        widget = inner;
    // Read after the frame is drawn, so that a size the widget settles on while being drawn is the
    // one compared.
    const Rect box = reportedRect(widget);
    const Ink ink = inkOf(*this, whiteInk);
    // Has to be fatal: without ink the box still holds its start values and the comparisons below
    // would be meaningless.
    ASSERT_GT(ink.count, 20) << "no text drawn";
    // Inside the rectangle (pixel centres), whatever the alignment.
    EXPECT_GE(ink.minX, box.getMinX() - 0.5f) << box.origin.x << "," << box.origin.y;
    // maxX is the last inked pixel, so its right edge is one further. The half pixel of slack on
    // each side amounts to asking that the outermost pixel's centre lies within the rectangle.
    EXPECT_LE(ink.maxX + 1, box.getMaxX() + 0.5f);
    EXPECT_GE(ink.minY, box.getMinY() - 0.5f);
    EXPECT_LE(ink.maxY + 1, box.getMaxY() + 0.5f);
    // One more pixel for rounding, so a row with tolerance 0 still passes when it is a pixel off.
    const float tolerance = GetParam().tolerance + 1.0f;
    // Checks one axis. START and END test only the gap to their own side, since the checks above
    // already keep the ink from passing it. For a box of 25 to 175 and a tolerance of 6, END wants
    // the ink's right edge at 169 or beyond.
    auto expectPlaced = [&](Place place, float inkMin, float inkMax, float boxMin, float boxMax, const char* axis) {
        switch (place) {
            case Place::START:
                EXPECT_LE(inkMin - boxMin, tolerance) << axis;
                break;
            case Place::END:
                EXPECT_LE(boxMax - inkMax, tolerance) << axis;
                break;
            case Place::CENTRE:
                EXPECT_NEAR((inkMin + inkMax) / 2, (boxMin + boxMax) / 2, tolerance) << axis;
                break;
        }
    };
    expectPlaced(GetParam().horizontal, static_cast<float>(ink.minX), static_cast<float>(ink.maxX + 1), box.getMinX(),
                 box.getMaxX(), "horizontal");
    expectPlaced(GetParam().vertical, static_cast<float>(ink.minY), static_cast<float>(ink.maxY + 1), box.getMinY(),
                 box.getMaxY(), "vertical");
    // Done after each case, also those that loaded no editor file, so that a loader is not carried
    // over into the next test.
    engine::CSLoader::destroyInstance();
}

INSTANTIATE_TEST_SUITE_P(Render, WidgetTextPlacement, ::testing::ValuesIn(kTextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The stretched char map fills its widget exactly: 40 x 20 around (100, 50).
TEST_F(WidgetTextPlacement, StretchedCharMapCoversExactlyTheWidget) {
    WidgetTextFiles files;
    ASSERT_TRUE(files.ok);
    director(200, 100);
    engine::Scene* scene = engine::Scene::create();
    // Row 5 is TextAtlasStretchedToItsSize. The placement test would accept ink that is smaller
    // than the widget as long as it is centred; the exact edges are checked here.
    scene->addChild(kTextCases[5].make(files));
    drawFrame(scene);
    const Ink ink = inkOf(*this, whiteInk);
    // 100 - 20 = 80 is the first column, and 100 + 20 = 120 is the edge after the last, hence 119;
    // likewise 40 and 59 for the rows.
    EXPECT_EQ(ink.minX, 80);
    EXPECT_EQ(ink.maxX, 119);
    EXPECT_EQ(ink.minY, 40);
    EXPECT_EQ(ink.maxY, 59);
}

// Colour and opacity set on a widget (directly, by an action or by an
// editor file) reach its text and images.
struct ColourCase {
    const char* name;
    std::function<Widget*(const WidgetTextFiles&)> make;
    // Accepts the pixels that show the expected colour; more than 20 of them must turn up in the
    // frame.
    std::function<bool(const Rgba&)> isExpectedInk;
};

const ColourCase kColourCases[] = {
    {"TintedText",
     [](const WidgetTextFiles&) {
         // The tint multiplies the white glyphs, so red stays and green and blue drop to 0, also
         // on soft edges. The lower bound of 200 is met by pixels that are almost fully covered.
         auto* text = engine::ui::Text::create("Hig", "Arial", 30);
         text->setColor(engine::Color3B(255, 0, 0));
         return atCentre(text);
     },
     [](const Rgba& c) { return c.r > 200 && c.g < 40 && c.b < 40; }},
    {"TextTintedByAnAction",
     [](const WidgetTextFiles&) {
         // The action is stepped by hand, without a scheduler: startWithTarget comes first because
         // it binds the widget, then update(1.0f) puts the tint at its end.
         auto* text = engine::ui::Text::create("Hig", "Arial", 30);
         auto* tint = engine::TintTo::create(1.0f, 0, 255, 0);
         tint->startWithTarget(text);
         tint->update(1.0f);
         return atCentre(text);
     },
     [](const Rgba& c) { return c.g > 200 && c.r < 40 && c.b < 40; }},
    {"HalfFadedButton",
     [](const WidgetTextFiles& files) {
         // 160 x 0.5 = 80 lies in the middle of the window 70 to 90. The title fades too: its red
         // and green come to about 128, below the 150 that whiteInk asks for.
         auto* button = engine::ui::Button::create(files.path("button.png"));
         button->setTitleText("Hig");
         button->setTitleFontSize(16);
         auto* fade = engine::FadeOut::create(1.0f);
         fade->startWithTarget(button);
         fade->update(0.5f);
         return atCentre(button);
     },
     // Blue 160 at half opacity over black.
     [](const Rgba& c) { return c.b > 70 && c.b < 90 && c.r < 10 && c.g < 10; }},
    {"TintedButtonTitleAndImage",
     [](const WidgetTextFiles& files) {
         // 128 / 255 of the image's 160 is about 80 and of the title's 255 is 128, so the window
         // of 70 to 135 takes in both.
         auto* button = engine::ui::Button::create(files.path("button.png"));
         button->setTitleText("Hig");
         button->setColor(engine::Color3B(0, 0, 128));
         return atCentre(button);
     },
     // Both the title (white) and the image (160) are tinted: no white is left.
     [](const Rgba& c) { return c.b > 70 && c.b < 135 && c.r < 10 && c.g < 10; }},
    {"EditorFileTextColour",
     [](const WidgetTextFiles&) -> Widget* {
         engine::Node* root = engine::CSLoader::getInstance()->loadNodeWithContent(
             R"({"format": "varnokt-editor", "version": 1, "kind": "node", "root": {"class": "Text",
                 "position": [100, 50], "color": [255, 0, 255], "props": {"text": "Hig", "fontSize": 30}}})");
         return dynamic_cast<Widget*>(root);
     },
     [](const Rgba& c) { return c.r > 200 && c.b > 200 && c.g < 40; }},
};

class WidgetColours : public gltest::GLFrame, public ::testing::WithParamInterface<ColourCase> {};

// Two conditions together: enough pixels have the expected colour, and none is still white. The
// second catches a widget that colours one part but leaves its text untouched.
TEST_P(WidgetColours, ColourAndOpacityReachWhatIsDrawn) {
    WidgetTextFiles files;
    ASSERT_TRUE(files.ok);
    director(200, 100);
    engine::Scene* scene = engine::Scene::create();
    Widget* widget = GetParam().make(files);
    ASSERT_NE(widget, nullptr);
    // The glyphs and images are drawn by parts of the widget, so its colour and opacity get to
    // them only while cascading is on.
    EXPECT_TRUE(widget->isCascadeColorEnabled());
    EXPECT_TRUE(widget->isCascadeOpacityEnabled());
    scene->addChild(widget);
    drawFrame(scene);
    EXPECT_GT(inkOf(*this, GetParam().isExpectedInk).count, 20);
    EXPECT_EQ(inkOf(*this, whiteInk).count, 0) << "untinted white pixels are left";
    engine::CSLoader::destroyInstance();
}

INSTANTIATE_TEST_SUITE_P(Render, WidgetColours, ::testing::ValuesIn(kColourCases),
                         [](const ::testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

} // namespace
