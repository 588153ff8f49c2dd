// Text widgets, text fields and edit boxes typing through the engine's text
// input, and rich text laid out in lines. Text sizes are checked by
// relations that hold for any font, never by glyph advances.

#include "engine/label/Label.h"
#include "engine/platform/TextInput.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextWidgets.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Size;
using engine::TextInput;
using engine::Vec2;
using engine::ui::EditBox;
using engine::ui::RichElementCustomNode;
using engine::ui::RichElementText;
using engine::ui::RichText;
using engine::ui::Text;
using engine::ui::TextField;
using uitest::Strings;

namespace {

const engine::Color3B kWhite = engine::Color3B::WHITE;

// Adds nothing to the base fixture; it only gives these tests their own suite name. Tests that
// need a listener log and keyboard checks use TextFields further down.
class UiText : public uitest::UiTest {};

// A plain TEST, since the utf8 helpers work on bare strings and need no director or scene. When
// adding literals, mind that a \x escape swallows every hex digit after it: a byte escape followed
// by a letter from a to f would become a different value.
TEST(TextInputUtf8, LengthsPrefixesAndValidityCountCharacters) {
    namespace u = engine::utf8;
    // Six bytes but five characters, because e-acute takes two bytes.
    EXPECT_EQ(u::length("h\xC3\xA9llo"), 5);
    // Two characters come back as three bytes; a cut by bytes would have split the e-acute.
    EXPECT_EQ(u::prefix("h\xC3\xA9llo", 2), "h\xC3\xA9");
    EXPECT_EQ(u::prefix("ab", 5), "ab");
    EXPECT_EQ(u::prefix("ab", 0), "");
    // The euro sign is three bytes and goes as one character.
    EXPECT_EQ(u::dropLast("a\xE2\x82\xAC"), "a");
    EXPECT_EQ(u::dropLast(""), "");
    // The refused strings each break a different rule: a lead byte with nothing after it, a
    // continuation byte with no lead, an overlong form, the surrogate U+D800, and U+110000, one
    // past the last code point.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain", true},         {"\xC3\xA9", true},          {"\xF0\x9F\x82\xA1", true}, {"\xC3", false},
        {"\x80", false},         {"\xC0\xAF", false}, // overlong '/'
        {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u::isValid(c.text), c.valid) << c.text;
}

TEST_F(UiText, TextSizeFollowsItsLabelUnlessAdaptingIsOff) {
    Text* text = Text::create("Hello", "Arial", 20);
    // A copy taken before the changes below, so later sizes can be compared with the five-letter
    // text at size 20.
    const Size five = text->getContentSize();
    EXPECT_GT(five.width, 0.0f);
    EXPECT_GT(five.height, 0.0f);
    EXPECT_EQ(five, text->getLabelRenderer()->getContentSize());
    text->setString("Hello, world");
    EXPECT_GT(text->getContentSize().width, five.width);
    text->setFontSize(40);
    EXPECT_GT(text->getContentSize().height, five.height);
    EXPECT_EQ(text->getFontSize(), 40);
    // "Arial" names no font file, so the text uses a system font.
    EXPECT_EQ(text->getType(), Text::Type::SYSTEM);
    // A font file that exists makes a TTF text; a missing one falls back to a system font.
    Text* ttf = Text::create("Hello", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 20);
    EXPECT_EQ(ttf->getType(), Text::Type::TTF);
    EXPECT_EQ(ttf->getLabelRenderer()->getTTFConfig().fontSize, 20);
    ttf->setFontSize(30);
    EXPECT_EQ(ttf->getLabelRenderer()->getTTFConfig().fontSize, 30);
    EXPECT_EQ(Text::create("Hello", "missing.ttf", 20)->getType(), Text::Type::SYSTEM);
    // Lengths are characters.
    text->setString("h\xC3\xA9llo");
    EXPECT_EQ(text->getStringLength(), 5);
    // The label sits in the middle.
    EXPECT_EQ(text->getLabelRenderer()->getPosition(),
              Vec2(text->getContentSize().width / 2, text->getContentSize().height / 2));

    // From here the widget keeps the size it is given, and a new string no longer resizes it.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(300, 50));
    // The font size is still 40 from the setFontSize call above, which is why the automatic size
    // is compared with a fresh text made at 40, not 20.
    text->setString("a much longer text than before");
    EXPECT_EQ(text->getContentSize(), Size(300, 50));
    // The automatic size is the text's own, whatever the widget's: the label is laid out in the widget's box.
    EXPECT_EQ(text->getAutoRenderSize(), Text::create("a much longer text than before", "Arial", 40)->getContentSize());
    EXPECT_EQ(text->getLabelRenderer()->getContentSize(), Size(300, 50));

    // A text area wraps: narrower and taller than one line.
    Text* wrapped = Text::create("one two three four five six", "Arial", 20);
    const Size line = wrapped->getContentSize();
    // Half the one-line width forces a wrap; the height of 0 leaves the text free to grow
    // downwards.
    wrapped->setTextAreaSize(Size(line.width / 2, 0));
    EXPECT_LE(wrapped->getContentSize().width, line.width / 2 + 0.5f);
    EXPECT_GT(wrapped->getContentSize().height, line.height);
    // The automatic size ignores the text area and still reports the unwrapped line.
    EXPECT_EQ(wrapped->getAutoRenderSize(), line);

    text->setTextColor(engine::Color4B(1, 2, 3, 4));
    EXPECT_EQ(text->getTextColor(), engine::Color4B(1, 2, 3, 4));
    // Called without arguments, so the offset (2, -2) and, below, the outline size 1 pin the
    // default values.
    text->enableShadow();
    EXPECT_TRUE(text->getLabelRenderer()->isShadowEnabled());
    EXPECT_EQ(text->getLabelRenderer()->getShadowOffset(), Size(2, -2));
    text->enableOutline(engine::Color4B::RED);
    EXPECT_EQ(text->getLabelRenderer()->getOutlineSize(), 1);
    // Without an argument this clears the shadow too, although the outline was the effect enabled
    // last.
    text->disableEffect();
    EXPECT_FALSE(text->getLabelRenderer()->isShadowEnabled());
}

TEST_F(UiText, CharMapAndBitmapFontTextsSizeByTheirCharacters) {
    const std::string data = std::string(VARNOKT_SOURCE_DIR) + "/tests/data/ui/";
    // Cells of 4 x 3 points from '0' on: every character one cell wide.
    engine::ui::TextAtlas* atlas = engine::ui::TextAtlas::create("01", data + "panel.png", 4, 3, "0");
    // Two cells wide. Four characters must then measure exactly twice this, whatever scale applies
    // to the cells.
    const Size two = atlas->getContentSize();
    EXPECT_GT(two.width, 0.0f);
    atlas->setString("0123");
    EXPECT_FLOAT_EQ(atlas->getContentSize().width, 2 * two.width);
    EXPECT_EQ(atlas->getStringLength(), 4);
    EXPECT_EQ(atlas->getLabelRenderer()->getLabelType(), engine::Label::LabelType::CHARMAP);

    // Glyphs of a bitmap font may differ in width, so only growth is checked here, not an exact
    // multiple.
    engine::ui::TextBMFont* font = engine::ui::TextBMFont::create("AB", data + "font.fnt");
    EXPECT_EQ(font->getLabelRenderer()->getLabelType(), engine::Label::LabelType::BMFONT);
    const Size ab = font->getContentSize();
    EXPECT_GT(ab.width, 0.0f);
    font->setString("ABAB");
    EXPECT_GT(font->getContentSize().width, ab.width);
    EXPECT_EQ(font->getStringLength(), 4);
    EXPECT_EQ(font->getString(), "ABAB");
}

// Fields made here write their events to the shared log as "label:event", so a test can check the
// order of events across several fields in one comparison.
class TextFields : public uitest::UiTest {
protected:
    // A 200 x 30 field centred on (200, 100).
    TextField* field(const std::string& label) {
        TextField* f = TextField::create("name", "Arial", 20);
        // Needed for the fixed size to hold, so that a tap at the centre hits the field whatever
        // its text measures.
        f->ignoreContentAdaptWithSize(false);
        f->setContentSize(Size(200, 30));
        f->setPosition(Vec2(200, y));
        // The first field is centred at y 100 and the next at 200; at 30 tall they cannot overlap,
        // so a tap reaches just one.
        y += 100;
        scene->addChild(f);
        // Indexed by the value of EventType, so the names must stay in the order of its
        // enumerators. Being static, the array can be used in the lambda without a capture.
        static const char* names[] = {"attach", "detach", "insert", "delete"};
        // The label is captured by value because the listener runs long after this call returns;
        // the fixture is captured by pointer and must outlive the field's events.
        f->addEventListener([this, label](engine::Ref*, TextField::EventType type) {
            heard.push_back(label + ":" + names[static_cast<int>(type)]);
        });
        return f;
    }
    // The text input is one instance shared by the tests, so a holder left behind would carry over
    // into the next one. The failure is not fatal, and the base class still cleans up.
    void TearDown() override {
        if (TextInput::getInstance()->getHolder())
            ADD_FAILURE() << "a field still holds the keyboard";
        UiTest::TearDown();
    }
    float y = 100;
};

TEST_F(TextFields, ATapTakesTheKeyboardAndTypedTextArrives) {
    TextField* a = field("a");
    EXPECT_EQ(a->getShownText(), "name");         // the place holder while empty
    TextInput::getInstance()->insertText("lost"); // nobody holds the keyboard
    tap(200, 100);
    EXPECT_TRUE(a->isAttached());
    TextInput::getInstance()->insertText("h\xC3\xA9");
    TextInput::getInstance()->insertCodePoint('y');
    EXPECT_EQ(a->getString(), "h\xC3\xA9y");
    EXPECT_EQ(a->getShownText(), "h\xC3\xA9y");
    // The first delete takes the y, the second the whole two-byte e-acute, leaving "h".
    TextInput::getInstance()->deleteBackward();
    TextInput::getInstance()->deleteBackward();
    EXPECT_EQ(a->getString(), "h");
    // Invalid UTF-8 is dropped whole; control characters are left out.
    TextInput::getInstance()->insertText("\xC3");
    TextInput::getInstance()->insertText("\tx");
    EXPECT_EQ(a->getString(), "hx");
    EXPECT_EQ(a->getStringLength(), 2);
    // A tap outside gives the keyboard back.
    tap(200, 400);
    EXPECT_FALSE(a->isAttached());
    // The text typed with no holder and the invalid byte leave no entry. "\tx" counts as one
    // insert, although only its x was kept.
    EXPECT_EQ(takeHeard(),
              (Strings{"a:attach", "a:insert", "a:insert", "a:delete", "a:delete", "a:insert", "a:detach"}));
}

TEST_F(TextFields, AnotherInputTakesTheKeyboardAway) {
    TextField* a = field("a");
    TextField* b = field("b");
    a->attachWithIME();
    // The first field is not detached by hand: attaching the second does it, and the log below
    // shows a:detach coming before b:attach.
    b->attachWithIME();
    EXPECT_FALSE(a->isAttached());
    EXPECT_TRUE(b->isAttached());
    TextInput::getInstance()->insertText("z");
    TextInput::getInstance()->enter(); // Enter closes the field
    EXPECT_EQ(a->getString(), "");
    EXPECT_EQ(b->getString(), "z");
    EXPECT_EQ(takeHeard(), (Strings{"a:attach", "a:detach", "b:attach", "b:insert", "b:detach"}));
    // A field destroyed while it holds the keyboard leaves nobody holding it.
    TextField* gone = TextField::create();
    // Our own reference keeps the field alive until the release below, so it is certain to hold
    // the keyboard when it is destroyed.
    gone->retain();
    gone->attachWithIME();
    gone->release();
    drain();
    EXPECT_EQ(TextInput::getInstance()->getHolder(), nullptr);
    // Passes by not crashing: a stale holder pointer would send this text to a destroyed field.
    TextInput::getInstance()->insertText("safe");
}

TEST_F(TextFields, MaxLengthCutsAtCharactersAndPasswordsAreMasked) {
    TextField* a = field("a");
    a->setMaxLengthEnabled(true);
    a->setMaxLength(3);
    a->attachWithIME();
    // Four characters in seven bytes. The limit of 3 counts characters, so five bytes stay.
    TextInput::getInstance()->insertText("\xC3\xA9t\xC3\xA9\xC3\xA9");
    EXPECT_EQ(a->getString(), "\xC3\xA9t\xC3\xA9");
    TextInput::getInstance()->insertText("x"); // full: nothing happens
    // The insert refused by the full field raised no event, so only one is listed.
    EXPECT_EQ(takeHeard(), (Strings{"a:attach", "a:insert"}));
    a->setPasswordEnabled(true);
    // One mask sign for each character: three for the five bytes stored.
    EXPECT_EQ(a->getShownText(), "***");
    // A bullet is three bytes but one character, so it is accepted; "ab" below is two characters
    // and leaves the bullet in place.
    a->setPasswordStyleText("\xE2\x80\xA2");
    EXPECT_EQ(a->getShownText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    a->setPasswordStyleText("ab"); // refused
    EXPECT_EQ(a->getPasswordStyleText(), "\xE2\x80\xA2");
    // The limit holds for text set from code as well as for typed text.
    a->setString("abcdef");
    EXPECT_EQ(a->getString(), "abc");
    // Gives the keyboard back, or TearDown would report a field still holding it.
    a->didNotSelectSelf();
    takeHeard();
}

TEST_F(UiText, EditBoxesEditWhileTheyHoldTheKeyboard) {
    EditBox* box = EditBox::create(Size(200, 40), engine::ui::Scale9Sprite::create());
    ASSERT_NE(box, nullptr);
    box->setPosition(Vec2(200, 100));
    scene->addChild(box);
    box->setPlaceHolder("who?");
    EXPECT_TRUE(box->isPlaceHolderShown());
    EXPECT_EQ(box->getShownText(), "who?");
    tap(200, 100);
    EXPECT_TRUE(box->isEditing());
    // Set while editing is already under way, and it applies to the next insert: e-acute, t,
    // e-acute and the hyphen make four characters, and "long" is cut.
    box->setMaxLength(4);
    TextInput::getInstance()->insertText("\xC3\xA9t\xC3\xA9-long");
    EXPECT_STREQ(box->getText(), "\xC3\xA9t\xC3\xA9-");
    // Changes only what is shown; the stored text stays as typed.
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    EXPECT_EQ(box->getShownText(), "****");
    TextInput::getInstance()->enter();
    EXPECT_FALSE(box->isEditing());
    // touchDownAction opens editing only for the ended phase.
    box->touchDownAction(box, engine::ui::Widget::TouchEventType::BEGAN);
    EXPECT_FALSE(box->isEditing());
    box->touchDownAction(box, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_TRUE(box->isEditing());
    tap(10, 10);
    EXPECT_FALSE(box->isEditing());
    box->autoOpenKeyboard();
    EXPECT_TRUE(box->isEditing());
    // This fixture does not check for a leftover holder, so the test has to close the keyboard
    // itself.
    box->closeKeyboard();
    // No sprites at all is a box without a background.
    EditBox* bare = EditBox::create(Size(50, 20), static_cast<engine::ui::Scale9Sprite*>(nullptr));
    // The cast above picks the sprite overload over the one taking a file name. A null sprite
    // still makes a box, while a file that cannot be found, below, makes none.
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getBackgroundSprite(), nullptr);
    EXPECT_EQ(EditBox::create(Size(50, 20), "missing.png"), nullptr);
}

TEST_F(UiText, EditBoxesTakeWhatTheirInputModesKeyboardCouldType) {
    EditBox* box = EditBox::create(Size(200, 40), engine::ui::Scale9Sprite::create());
    ASSERT_NE(box, nullptr);
    scene->addChild(box);
    EXPECT_EQ(box->getInputMode(), EditBox::InputMode::SINGLE_LINE);
    using Mode = EditBox::InputMode;
    // Typed one character at a time as the window hands them over: a 1 . - + * # ( space ) 9 e-acute.
    const unsigned int typed[] = {'a', '1', '.', '-', '+', '*', '#', '(', ' ', ')', '9', 0xE9};
    // Characters are filtered one at a time, not as a whole number: DECIMAL keeps "1.-+9", which
    // is no valid decimal. In the last column only ANY keeps the line break, and the three number
    // modes drop the letters as well.
    const struct {
        Mode mode;
        const char* kept;
        const char* pastedLines; // "x\ny" handed to the box
    } cases[] = {
        {Mode::ANY, "a1.-+*#( )9\xC3\xA9", "x\ny"},
        {Mode::SINGLE_LINE, "a1.-+*#( )9\xC3\xA9", "xy"},
        {Mode::EMAIL_ADDRESS, "a1.-+*#( )9\xC3\xA9", "xy"},
        {Mode::URL, "a1.-+*#( )9\xC3\xA9", "xy"},
        {Mode::NUMERIC, "19", ""},
        {Mode::DECIMAL, "1.-+9", ""},
        {Mode::PHONE_NUMBER, "1-+*#( )9", ""},
    };
    for (const auto& c : cases) {
        // Puts the number of the mode in any failure message, since all modes share the same
        // checks.
        SCOPED_TRACE(static_cast<int>(c.mode));
        // One box serves all modes, so the text of the previous round has to go first.
        box->setText("");
        box->setInputMode(c.mode);
        box->openKeyboard();
        // These characters go through the shared text input and reach the box only because it
        // holds the keyboard; the pasted lines below are handed to the box directly.
        for (unsigned int codePoint : typed)
            TextInput::getInstance()->insertCodePoint(codePoint);
        EXPECT_STREQ(box->getText(), c.kept);
        box->setText("");
        box->insertText("x\ny");
        EXPECT_STREQ(box->getText(), c.pastedLines);
        box->closeKeyboard();
    }
    // A script's own text is not filtered; the return type changes nothing typed.
    box->setInputMode(Mode::NUMERIC);
    box->setReturnType(EditBox::KeyboardReturnType::SEND);
    box->setText("abc");
    EXPECT_STREQ(box->getText(), "abc");
    EXPECT_EQ(box->getReturnType(), EditBox::KeyboardReturnType::SEND);
}

// A custom node of a given size.
engine::Node* block(float width, float height) {
    engine::Node* node = engine::Node::create();
    // A bare node with a set size involves no font, so the layout tests can state exact positions.
    node->setContentSize(Size(width, height));
    return node;
}

TEST_F(UiText, RichTextLaysElementsOutInOrderAndWrapsAtItsWidth) {
    RichText* rich = RichText::create();
    engine::Node* a = block(40, 10);
    engine::Node* b = block(40, 20);
    engine::Node* c = block(40, 15);
    for (engine::Node* node : {a, c})
        rich->pushBackElement(RichElementCustomNode::create(0, kWhite, 255, node));
    // Goes between the two already added, giving the order a, b, c. Its opacity of 128 is checked
    // on the node after layout.
    rich->insertElement(RichElementCustomNode::create(0, kWhite, 128, b), 1);
    rich->ignoreContentAdaptWithSize(false);
    // a and b take 80 of the 100 points; c would make it 120, so it starts a new line. The height
    // of 0 is replaced by the content's: 20 + 5 + 15 = 40.
    rich->setContentSize(Size(100, 0));
    rich->setVerticalSpace(5);
    rich->formatText();
    // Lines: a b | c; line heights 20 and 15, 5 between; lines go down from the top.
    ASSERT_EQ(rich->getLines().size(), 2u);
    EXPECT_EQ(rich->getLines()[0], (std::vector<engine::Node*>{a, b}));
    EXPECT_EQ(rich->getLines()[1], (std::vector<engine::Node*>{c}));
    EXPECT_EQ(rich->getContentSize(), Size(100, 40));
    // The first line's bottom is at 40 - 20 = 20. a and b share that y although a is only half as
    // tall, so nodes line up at the bottom of their line.
    EXPECT_EQ(a->getPosition(), Vec2(0, 20));
    EXPECT_EQ(b->getPosition(), Vec2(40, 20));
    EXPECT_EQ(c->getPosition(), Vec2(0, 0));
    EXPECT_EQ(b->getOpacity(), 128);

    // Removal by index and by element; out of range changes nothing.
    rich->removeElement(0);
    // Only b and c are left after the first removal, so 7 and -1, the insertion at 9 and both null
    // calls must leave the count at two.
    rich->removeElement(7);
    rich->removeElement(-1);
    rich->insertElement(RichElementCustomNode::create(0, kWhite, 255, block(1, 1)), 9);
    rich->removeElement(nullptr);
    rich->pushBackElement(nullptr);
    ASSERT_EQ(rich->getElements().size(), 2u);
    // Index 1 is c, so b alone remains.
    rich->removeElement(rich->getElements().at(1));
    rich->formatText();
    ASSERT_EQ(rich->getLines().size(), 1u);
    EXPECT_EQ(rich->getLines()[0], (std::vector<engine::Node*>{b}));
    // A single line of 20 adds no vertical space, and the width stays as set.
    EXPECT_EQ(rich->getContentSize(), Size(100, 20));
    EXPECT_EQ(RichElementCustomNode::create(0, kWhite, 255, nullptr), nullptr);
}

TEST_F(UiText, RichTextRunsBreakIntoLabelsThatFitTheWidth) {
    const std::string words = "the quick brown fox jumps over the lazy dog";
    RichText* rich = RichText::create();
    rich->pushBackElement(RichElementText::create(1, engine::Color3B(9, 8, 7), 255, words, "Arial", 20));
    rich->formatText();
    ASSERT_EQ(rich->getLines().size(), 1u); // no width: one line
    const float oneLine = rich->getContentSize().width;
    const float lineHeight = rich->getContentSize().height;

    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(oneLine / 3, 0));
    rich->formatText();
    // A lower bound, since the exact count depends on where words end in the font at hand; at a
    // third of the width, fewer than three lines could not hold the text.
    EXPECT_GE(rich->getLines().size(), 3u);
    std::string joined;
    // Starts above any real position, so the first line passes and each later one must lie
    // strictly lower.
    float previousY = 1e9f;
    for (const auto& line : rich->getLines()) {
        // The whole text is one element in one style, so a line needs no more than one label.
        ASSERT_EQ(line.size(), 1u);
        auto* label = dynamic_cast<engine::Label*>(line[0]);
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->getContentSize().width, oneLine / 3 + 0.01f);
        EXPECT_LT(label->getPositionY(), previousY);
        EXPECT_EQ(label->getColor(), engine::Color3B(9, 8, 7));
        previousY = label->getPositionY();
        joined += label->getString();
    }
    // Breaks fall after blanks; the blanks that start a line are dropped.
    std::string expected = words;
    // Blanks are stripped from both sides because those at line starts are lost. What remains must
    // match exactly, which shows that no letter was dropped, doubled or moved.
    std::string compact;
    for (char ch : joined)
        if (ch != ' ')
            compact += ch;
    std::string wordsCompact;
    for (char ch : expected)
        if (ch != ' ')
            wordsCompact += ch;
    EXPECT_EQ(compact, wordsCompact);
    EXPECT_GT(rich->getContentSize().height, 2 * lineHeight);
}

} // namespace
