// The caret of a text field with its cursor on and of an edit box while
// editing: a frame with the caret lit against one with it dark leaves
// exactly the caret, a bar of the text colour a line tall, after the text
// (or where the text starts while it is empty). It blinks by scheduler
// time, lit for the first half of each second and again after each edit.
#include <functional>
#include <vector>

#include "engine/platform/TextInput.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TextWidgets.h"
#include "support/gl_frame.h"

namespace {

using gltest::Rgba;

constexpr int kCaretW = 160, kCaretH = 64;

struct CaretInput {
    engine::ui::Widget* widget;
    std::function<void()> focus, blur;
};

struct CaretCase {
    const char* name;
    std::function<CaretInput()> make;
    const char* typed; // typed after focusing ("" types nothing)
    bool caretExpected;
};

CaretInput textField(bool cursor) {
    auto* field = engine::ui::TextField::create("name", "Arial", 20);
    field->setTextColor(engine::Color4B(255, 0, 0, 255));
    field->setPlaceHolderColor(engine::Color4B(0, 0, 255, 255));
    field->setCursorEnabled(cursor);
    return {field, [field] { field->attachWithIME(); }, [field] { field->didNotSelectSelf(); }};
}

CaretInput editBox(float height) {
    auto* box = engine::ui::EditBox::create(engine::Size(120, height), static_cast<engine::ui::Scale9Sprite*>(nullptr));
    box->setFont("Arial", 20);
    box->setFontColor(engine::Color4B(255, 0, 0, 255));
    box->setPlaceHolder("name");
    box->setPlaceholderFontColor(engine::Color4B(0, 0, 255, 255));
    return {box, [box] { box->openKeyboard(); }, [box] { box->closeKeyboard(); }};
}

const CaretCase kCaretCases[] = {
    {"TextFieldAfterTypedText", [] { return textField(true); }, "ab", true},
    {"TextFieldEmptyShowsPlaceHolder", [] { return textField(true); }, "", true},
    {"TextFieldWithCursorOff", [] { return textField(false); }, "ab", false},
    {"EditBoxAfterTypedText", [] { return editBox(30); }, "ab", true},
    {"EditBoxEmptyShowsPlaceHolder", [] { return editBox(30); }, "", true},
    {"EditBoxEmptyInATallBox", [] { return editBox(40); }, "", true},
    {"EditBoxEmptyInALowBox", [] { return editBox(24); }, "", true},
};

class TextCaretPixels : public gltest::GLFrame, public ::testing::WithParamInterface<CaretCase> {
protected:
    std::vector<Rgba> shot() {
        std::vector<Rgba> out;
        for (int y = 0; y < kCaretH; ++y)
            for (int x = 0; x < kCaretW; ++x)
                out.push_back(pixelAt(x, y));
        return out;
    }
    // Steps scheduler time by dt and reads the frame.
    std::vector<Rgba> after(float dt) {
        engine::Director::getInstance()->mainLoop(dt);
        drawFrame(nullptr);
        return shot();
    }
};

struct CaretDiff {
    int count = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    bool allInk = true; // every differing pixel is the text colour where lit and dark elsewhere
};

CaretDiff difference(const std::vector<Rgba>& lit, const std::vector<Rgba>& dark) {
    CaretDiff d;
    for (int y = 0; y < kCaretH; ++y)
        for (int x = 0; x < kCaretW; ++x) {
            const Rgba& a = lit[static_cast<std::size_t>(y * kCaretW + x)];
            const Rgba& b = dark[static_cast<std::size_t>(y * kCaretW + x)];
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 30)
                continue;
            ++d.count;
            d.minX = std::min(d.minX, x);
            d.maxX = std::max(d.maxX, x);
            d.minY = std::min(d.minY, y);
            d.maxY = std::max(d.maxY, y);
            if (!(a.r > 200 && a.g < 40 && a.b < 40 && b.r < 40 && b.g < 40))
                d.allInk = false;
        }
    return d;
}

// The columns where any pixel is lit (text or place holder), in a frame.
void inkColumns(const std::vector<Rgba>& frame, int* minX, int* maxX) {
    *minX = 1 << 20;
    *maxX = -1;
    for (int y = 0; y < kCaretH; ++y)
        for (int x = 0; x < kCaretW; ++x) {
            const Rgba& p = frame[static_cast<std::size_t>(y * kCaretW + x)];
            if (p.r + p.g + p.b > 60) {
                *minX = std::min(*minX, x);
                *maxX = std::max(*maxX, x);
            }
        }
}

TEST_P(TextCaretPixels, BlinksAfterTheTextWhileTheInputHoldsTheKeyboard) {
    const CaretCase& c = GetParam();
    director(kCaretW, kCaretH);
    engine::Scene* scene = engine::Scene::create();
    CaretInput input = c.make();
    input.widget->setPosition(engine::Vec2(80, 32));
    scene->addChild(input.widget);
    drawFrame(scene);
    input.focus();
    if (*c.typed)
        engine::TextInput::getInstance()->insertText(c.typed);

    const std::vector<Rgba> lit = after(0.0f); // lit afresh
    const std::vector<Rgba> stillLit = after(0.25f);
    const std::vector<Rgba> dark = after(0.3f);      // 0.55 s
    const std::vector<Rgba> darkStill = after(0.4f); // 0.95 s
    const std::vector<Rgba> litAgain = after(0.1f);  // 1.05 s
    int textMin = 0, textMax = 0;
    inkColumns(dark, &textMin, &textMax);
    ASSERT_GE(textMax, 0) << "no text drawn";

    const CaretDiff caret = difference(lit, dark);
    if (!c.caretExpected) {
        EXPECT_EQ(caret.count, 0);
        input.blur();
        return;
    }
    EXPECT_TRUE(caret.allInk);
    EXPECT_LE(caret.maxX - caret.minX, 2) << "a thin bar";
    EXPECT_GE(caret.maxY - caret.minY + 1, 20) << "a line tall";
    EXPECT_GE(caret.count, 20);
    if (*c.typed)
        EXPECT_GE(caret.minX, textMax - 1) << "after the text";
    else
        EXPECT_LE(caret.maxX, textMin + 2) << "where the text starts";
    EXPECT_EQ(difference(stillLit, dark).count, caret.count);
    EXPECT_EQ(difference(darkStill, dark).count, 0);
    EXPECT_EQ(difference(litAgain, dark).count, caret.count);

    // An edit lights it at once, after the new text; losing the keyboard hides it.
    engine::TextInput::getInstance()->insertText("c");
    (void)after(0.6f); // 1.65 s: dark, were it not for the edit
    const std::vector<Rgba> edited = after(0.0f);
    const std::vector<Rgba> editedDark = after(0.6f);
    const CaretDiff moved = difference(edited, editedDark);
    EXPECT_GE(moved.count, 20);
    EXPECT_GT(moved.minX, caret.minX);
    // On the line of the text, before any text and after it, inside the input.
    EXPECT_NEAR(moved.minY, caret.minY, 1) << "the caret keeps to the line of the text";
    EXPECT_NEAR(moved.maxY, caret.maxY, 1) << "the caret keeps to the line of the text";
    const engine::Rect bounds = input.widget->getBoundingBox();
    EXPECT_GE(caret.minY, static_cast<int>(bounds.getMinY()) - 1) << "inside the input";
    EXPECT_LE(caret.maxY, static_cast<int>(bounds.getMaxY()) + 1) << "inside the input";
    input.blur();
    for (float dt : {0.0f, 0.3f, 0.3f, 0.3f})
        EXPECT_EQ(difference(after(dt), editedDark).count, 0);
}

INSTANTIATE_TEST_SUITE_P(Ui, TextCaretPixels, ::testing::ValuesIn(kCaretCases),
                         [](const ::testing::TestParamInfo<CaretCase>& info) { return info.param.name; });

} // namespace
