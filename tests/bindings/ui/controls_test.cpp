// Buttons, check boxes, sliders, loading bars, text widgets, rich text,
// nine-slice sprites, image views and edit boxes from scripts: messages,
// argument forms and defaults, and events that reach script functions
// through injected touches and typed text.

#include "engine/label/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextWidgets.h"
#include "tests/bindings/ui/ui_fixture.h"

namespace manual_test {
namespace {

// Checks the ccui controls from both sides: Lua snippets build and call them, while the C++ side
// looks engine objects up through global and injects touches and typed text. Two tables hold
// one-line cases, one comparing error messages from run, the other values turned into text by
// eval. The event tests put a control at a known place, tap or type, and compare the log that
// recorder filled. Every test starts with size and box set; the globals s, t, rich and e are
// reused for whatever a test needs.
class UiControlsScript : public UiScript {
protected:
    // The search paths are saved before the test folder is added, because FileUtils is shared by
    // the whole process. box is built on an empty nine-slice sprite, so it needs no image; the
    // tables use it as a ready edit box.
    void SetUp() override {
        UiScript::SetUp();
        savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(std::string(VARNOKT_SOURCE_DIR) + "/tests/data/ui/", true);
        ASSERT_EQ(
            "", run("size = {width = 200, height = 40}; box = ccui.EditBox:create(size, ccui.Scale9Sprite:create())"));
    }
    // The text input may still be bound to a control from the test, so it is detached before the
    // script references go. The globals are just set to nil here; the base TearDown collects and
    // drains afterwards.
    void TearDown() override {
        engine::TextInput::getInstance()->detach(engine::TextInput::getInstance()->getHolder());
        run("size = nil; box = nil; s = nil; t = nil; rich = nil; e = nil");
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        UiScript::TearDown();
    }
    std::vector<std::string> savedPaths;
};

// The message depends on where a call fails. A count that fits no form gives the wrong-number
// text; a fitting count with an argument that does not convert gives "invalid arguments". A
// function with several forms can try them in turn and end at the count message, which is why a
// bad colour reads "1, was expecting 1". Some functions have a text of their own for a nil where
// an object is needed.
TEST_F(UiControlsScript, WrongCountsFailedConversionsAndNilObjectsRaiseTheirMessages) {
    // Whole messages are compared, so the trailing spaces and line ends in some rows belong to
    // them. Rows with a dot pass self by hand, either the class itself or an object of the wrong
    // kind.
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"ccui.Button:create({})", "ccui.Button:create has wrong number of arguments: 1, was expecting 0"},
        {"ccui.Button:create():loadTextures('a.png')",
         "ccui.Button:loadTextures has wrong number of arguments: 1, was expecting 2 \n"},
        {"ccui.Button:create():loadTextureNormal('a.png', {})",
         "invalid arguments in function 'lua_engine_ui_Button_loadTextureNormal'"},
        {"ccui.Button.createInstance(ccui.Button, 1)",
         "ccui.Button:createInstance has wrong number of arguments: 1, was expecting 0\n "},
        {"ccui.CheckBox:create(1, 2, 3, 4)", "ccui.CheckBox:create has wrong number of arguments: 4, was expecting 2"},
        {"ccui.CheckBox:create():loadTextures('a', 'b')",
         "ccui.CheckBox:loadTextures has wrong number of arguments: 2, was expecting 5 \n"},
        {"ccui.Slider:create('a')", "ccui.Slider:create has wrong number of arguments: 1, was expecting 0"},
        {"ccui.Slider:create():setPercent('x')", "invalid arguments in function 'lua_engine_ui_Slider_setPercent'"},
        {"ccui.Slider:create():loadSlidBallTextures()",
         "ccui.Slider:loadSlidBallTextures has wrong number of arguments: 0, was expecting 1 \n"},
        {"ccui.LoadingBar:create({})", "ccui.LoadingBar:create has wrong number of arguments: 1, was expecting 2"},
        {"ccui.Text:create('a', 'b')", "ccui.Text:create has wrong number of arguments: 2, was expecting 0"},
        {"ccui.Text.new(ccui.Text, 1)", "ccui.Text:Text has wrong number of arguments: 1, was expecting 0 \n"},
        {"ccui.Text:create():enableOutline()",
         "ccui.Text:enableOutline has wrong number of arguments: 0, was expecting 1 \n"},
        {"ccui.Text:create():enableShadow({}, 5)", "invalid arguments in function 'lua_engine_ui_Text_enableShadow'"},
        {"ccui.TextAtlas:create():setProperty(1, 2, 3, 4)",
         "ccui.TextAtlas:setProperty has wrong number of arguments: 4, was expecting 5 \n"},
        {"ccui.TextField:create():setPlaceHolderColor(5)",
         "ccui.TextField:setPlaceHolderColor has wrong number of arguments: 1, was expecting 1 \n"},
        {"ccui.TextField:create():setMaxLength({})",
         "invalid arguments in function 'lua_engine_ui_TextField_setMaxLength'"},
        {"ccui.TextField:create():addEventListener()",
         "'addEventListener' function of TextField has wrong number of arguments: 0, was expecting 1\n"},
        {"ccui.RichElementText:create(1, {}, 255, 'a', 'b')",
         "ccui.RichElementText:create has wrong number of arguments: 5, was expecting 6\n "},
        {"ccui.RichElementImage:create(1, {}, 255, {})",
         "invalid arguments in function 'lua_engine_ui_RichElementImage_create'"},
        {"ccui.RichElement:new():init(1, {})",
         "ccui.RichElement:init has wrong number of arguments: 2, was expecting 3 \n"},
        {"ccui.RichText:create():removeElement({})",
         "ccui.RichText:removeElement has wrong number of arguments: 1, was expecting 1 \n"},
        {"ccui.RichText:create():insertElement(cc.Sprite:create(), 0)",
         "invalid arguments in function 'lua_engine_ui_RichText_insertElement'"},
        {"ccui.RichText:create():pushBackElement(nil)",
         "ccui.RichText:pushBackElement: a ccui.RichElement is needed, got nil"},
        {"ccui.RichText:create():insertElement(nil, 0)",
         "ccui.RichText:insertElement: a ccui.RichElement is needed, got nil"},
        {"ccui.RichElementCustomNode:create(1, {}, 255, nil)",
         "ccui.RichElementCustomNode:create: a cc.Node is needed, got nil"},
        {"ccui.Scale9Sprite:create(1, 2, 3, 4)",
         "ccui.Scale9Sprite:create has wrong number of arguments: 4, was expecting 1"},
        {"ccui.Scale9Sprite:create():init(1, 2, 3, 4, 5)",
         "ccui.Scale9Sprite:init has wrong number of arguments: 5, was expecting 6 \n"},
        {"ccui.Scale9Sprite:create():init(cc.SpriteFrame:create('panel.png', {x = 0, y = 0, width = 2, height = 2}), "
         "{}, {})",
         "ccui.Scale9Sprite:init has wrong number of arguments: 3, was expecting 6 \n"},
        {"ccui.Scale9Sprite:create():init(nil, {}, {})", "ccui.Scale9Sprite:init: a cc.Sprite is needed, got nil"},
        {"ccui.Scale9Sprite:createWithSpriteFrame(nil)",
         "ccui.Scale9Sprite:createWithSpriteFrame: a cc.SpriteFrame is needed, got nil"},
        {"ccui.Scale9Sprite:create():setSpriteFrame(nil)",
         "ccui.Scale9Sprite:setSpriteFrame: a cc.SpriteFrame is needed, got nil"},
        {"ccui.Scale9Sprite:create():updateWithSprite(1)",
         "ccui.Scale9Sprite:updateWithSprite has wrong number of arguments: 1, was expecting 4 \n"},
        {"ccui.Scale9Sprite:create():setSpriteFrame()",
         "ccui.Scale9Sprite:setSpriteFrame has wrong number of arguments: 0, was expecting 1 \n"},
        {"ccui.ImageView:create('a', 'b', 'c')",
         "ccui.ImageView:create has wrong number of arguments: 3, was expecting 0"},
        {"ccui.EditBox:create(size)", "ccui.EditBox:create has wrong number of arguments: 1, was expecting 2"},
        {"box:initWithSizeAndBackgroundSprite(size, 'a', 'b', 'c')",
         "ccui.EditBox:initWithSizeAndBackgroundSprite has wrong number of arguments: 4, was expecting 2 \n"},
        {"box:setFontColor('red')", "ccui.EditBox:setFontColor has wrong number of arguments: 1, was expecting 1 \n"},
        {"box:setFont('a', {})", "invalid arguments in function 'lua_engine_ui_EditBox_setFont'"},
        {"box:keyboardDidShow(1)", "invalid arguments in function 'lua_engine_ui_EditBox_keyboardDidShow'"},
        {"box:keyboardWillHide({})", "invalid arguments in function 'lua_engine_ui_EditBox_keyboardWillHide'"},
        {"box:keyboardDidShow()", "ccui.EditBox:keyboardDidShow has wrong number of arguments: 0, was expecting 1 \n"},
        // A nil or foreign self is refused.
        {"ccui.Button.setTitleText(nil, 'x')",
         "invalid 'self' in function 'ccui.Button:setTitleText': 'ccui.Button' expected, got 'nil'"},
        {"ccui.Scale9Sprite.setCapInsets(cc.Node:create(), {})",
         "invalid 'self' in function 'ccui.Scale9Sprite:setCapInsets': 'ccui.Scale9Sprite' expected, got 'cc.Node'"},
        {"ccui.RichText.formatText(ccui.Text:create())",
         "invalid 'self' in function 'ccui.RichText:formatText': 'ccui.RichText' expected, got 'ccui.Text'"},
        {"ccui.EditBox.setText(ccui.TextField:create(), 'x')",
         "invalid 'self' in function 'ccui.EditBox:setText': 'ccui.EditBox' expected, got 'ccui.TextField'"},
    };
    // The rows share these lines, so the code is printed with a failure, and EXPECT lets the
    // remaining rows run.
    for (const auto& c : cases)
        EXPECT_EQ(run(c.code), c.message) << c.code;
}

TEST_F(UiControlsScript, ArgumentsAndDefaultsReachTheEngine) {
    // Chained calls work because these setters give the control back. panel.png is 12 by 9, so the
    // size tells how a name was taken: width 12 means the file was loaded, 0 that the string was
    // looked up as a frame name. Without given insets the middle third is used, so the left edge
    // is 12 / 3 = 4. In the getStringLength row two characters take three bytes, and the length
    // counts characters.
    const struct {
        const char* code;
        const char* expected;
    } cases[] = {
        // Integers truncate; a numeric string converts.
        {"ccui.Slider:create():setPercent(55.7):getPercent()", "55"},
        {"ccui.Text:create():setFontSize(17.9):getFontSize()", "17"},
        {"box:setMaxLength(8.9):getMaxLength()", "8"},
        {"ccui.Button:create():loadTextureNormal('panel.png'):getContentSize().width", "12"},
        {"ccui.Button:create():loadTextureNormal('panel.png', '1'):getContentSize().width", "0"}, // a frame name
        {"ccui.Button:create('panel.png'):getContentSize().height", "9"},
        {"ccui.Button:create():getTitleRenderer()", "nil"},
        {"tolua.type(ccui.Button:create():setTitleText('x'):getTitleRenderer())", "cc.Label"},
        {"ccui.Button:create():setTitleColor({r = 5}):getTitleColor().r", "5"},
        {"ccui.Button:create():setCapInsets({x = 1, y = 2, width = 3, height = "
         "4}):getCapInsetsPressedRenderer().height",
         "4"},
        {"ccui.Slider:create():setCapInsetProgressBarRebderer({x = 7}):getCapInsetsProgressBarRebderer().x", "7"},
        {"ccui.CheckBox:create('panel.png', 'knob.png'):getContentSize().width", "12"},
        {"ccui.CheckBox:create('panel.png', 'x', 'knob.png', 'y', 'z', 0):setSelected(true):isSelected()", "true"},
        // LoadingBar: two arguments are always file and percentage.
        {"ccui.LoadingBar:create('panel.png', 1):getPercent()", "1"},
        {"ccui.LoadingBar:create('panel.png', 1):getContentSize().width", "12"},
        {"ccui.LoadingBar:create('panel.png', 1, 50):getPercent()", "50"},
        {"ccui.LoadingBar:create('panel.png', 1, 50):getContentSize().width", "0"}, // kind 1: a frame name
        {"ccui.LoadingBar:create():setPercent(150):getPercent()", "100"},
        {"ccui.LoadingBar:create():setDirection(1):getDirection()", "1"},
        // Colours: {r, g, b} takes the colour-with-alpha form, so alpha reads 0.
        {"ccui.TextField:create():setPlaceHolderColor({r = 1, g = 2, b = 3}):getPlaceHolderColor().a", "0"},
        {"ccui.TextField:create():setPlaceHolderColor({r = 1, a = 9}):getPlaceHolderColor().a", "9"},
        {"ccui.TextField:create():setString(nil):getString()", ""},
        {"ccui.TextField:create():setString(12):getString()", "12"},
        {"ccui.TextField:create():setPasswordStyleText('#'):getPasswordStyleText()", "#"},
        {"ccui.TextField:create('hint', 'Arial', 12):getPlaceHolder()", "hint"},
        {"ccui.Text:create('h\xC3\xA9', 'Arial', 12):getStringLength()", "2"},
        {"ccui.Text:create():setTextHorizontalAlignment(2):getTextHorizontalAlignment()", "2"},
        {"ccui.Text:create():setTextColor({r = 1, g = 2, b = 3}):getTextColor().a", "0"},
        {"ccui.TextBMFont:create():setString('abc'):getString()", "abc"},
        {"ccui.TextAtlas:create('12', 'panel.png', 4, 3, '0'):getString()", "12"},
        // Objects come back under their own classes.
        {"tolua.type(ccui.Button:createInstance())", "ccui.Button"},
        {"tolua.type(ccui.CheckBox:createInstance())", "ccui.CheckBox"},
        {"tolua.type(ccui.Slider:createInstance())", "ccui.Slider"},
        {"tolua.type(ccui.LoadingBar:createInstance())", "ccui.LoadingBar"},
        {"tolua.type(ccui.TextField:createInstance())", "ccui.TextField"},
        {"tolua.type(ccui.ImageView:createInstance())", "ccui.ImageView"},
        {"tolua.type(ccui.RichElement:new())", "ccui.RichElement"},
        {"tolua.type(ccui.RichElementText:create(1, {}, 255, 'a', 'Arial', 12))", "ccui.RichElementText"},
        {"tolua.type(ccui.RichElementImage:create(1, {}, 255, 'panel.png'))", "ccui.RichElementImage"},
        {"tolua.type(ccui.RichElementCustomNode:create(1, {}, 255, cc.Node:create()))", "ccui.RichElementCustomNode"},
        {"ccui.RichElementImage:new():init(1, {}, 255, 'a.png')", "true"},
        {"tolua.type(box)", "ccui.EditBox"},
        // Nine-slice forms: (insets, file), (file, rect), nil as the empty file.
        {"ccui.Scale9Sprite:create({x = 3, y = 2, width = 6, height = 4}, 'panel.png'):getCapInsets().width", "6"},
        {"ccui.Scale9Sprite:create('panel.png', {x = 0, y = 0, width = 6, height = 3}):getOriginalSize().width", "6"},
        {"ccui.Scale9Sprite:create(nil, {x = 0, y = 0, width = 6, height = 3})", "nil"},
        {"ccui.Scale9Sprite:create():initWithFile({x = 3, y = 2, width = 6, height = 4}, 'panel.png')", "true"},
        {"ccui.Scale9Sprite:create():initWithFile('panel.png', {x = 0, y = 0, width = 6, height = 3})", "true"},
        {"ccui.Scale9Sprite:create('panel.png'):getPreferredSize().width", "12"},
        {"ccui.Scale9Sprite:create('panel.png'):setInsetLeft(5):getInsetLeft()", "5"},
        {"ccui.Scale9Sprite:create('panel.png'):setPreferredSize({width = 30, height = 20}):getContentSize().height",
         "20"},
        {"ccui.Scale9Sprite:create('panel.png'):setSpriteFrame(cc.SpriteFrame:create('panel.png', "
         "{x = 0, y = 0, width = 12, height = 9})):getCapInsets().x",
         "4"},
        {"tolua.type(ccui.Scale9Sprite:create('panel.png'):getSprite())", "cc.Sprite"},
        {"tolua.type(ccui.Scale9Sprite:create('panel.png'):resizableSpriteWithCapInsets({x = 1, y = 1, width = 1, "
         "height = 1}))",
         "ccui.Scale9Sprite"},
        {"ccui.Scale9Sprite:create():setBlendFunc({src = 1, dst = 0}):getBlendFunc().dst", "0"},
        {"ccui.Scale9Sprite:createWithSpriteFrameName('no such frame')", "nil"},
        {"ccui.ImageView:create('panel.png'):getContentSize().width", "12"},
        {"ccui.ImageView:create('panel.png', 1):getContentSize().width", "0"},
        {"ccui.ImageView:create('panel.png'):setScale9Enabled(true):isScale9Enabled()", "true"},
        // Edit boxes: a file, a sprite, nil as the empty file (no image: nil), two sprites.
        {"ccui.EditBox:create(size, 'panel.png'):getContentSize().width", "200"},
        {"ccui.EditBox:create(size, 'panel.png', 1)", "nil"},
        {"ccui.EditBox:create(size, nil)", "nil"},
        {"box:initWithSizeAndBackgroundSprite(size, nil)", "true"},
        {"box:initWithSizeAndBackgroundSprite(size, 'panel.png')", "true"},
        {"box:setText('abc'):getText()", "abc"},
        {"box:setPlaceHolder(42):getPlaceHolder()", "42"},
        {"box:getScriptEditBoxHandler()", "0"},
        {"box:setFontColor({r = 1, g = 2, b = 3}) == box", "true"},
        {"box:touchDownAction(nil, 0) == box", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.code), c.expected) << c.code;

    // Values that scripts cannot read back, looked at in the engine.
    ASSERT_EQ("", run("t = ccui.Text:create(); t:enableShadow()"));
    // global gives the engine object behind a script global. The pointer is good while t refers to
    // this text widget, which holds until t is assigned again further down.
    auto* text = global<engine::ui::Text>("t");
    ASSERT_NE(text, nullptr);
    // Called without arguments, enableShadow fills in black, an offset of (2, -2) and no blur.
    EXPECT_EQ(text->getLabelRenderer()->getShadowColor(), engine::Color4B::BLACK);
    EXPECT_EQ(text->getLabelRenderer()->getShadowOffset(), engine::Size(2, -2));
    EXPECT_EQ(text->getLabelRenderer()->getShadowBlurRadius(), 0);
    // A colour alone keeps the default offset, and the missing g and b read as 0.
    ASSERT_EQ("", run("t:enableShadow({r = 9, a = 255})"));
    EXPECT_EQ(text->getLabelRenderer()->getShadowColor(), engine::Color4B(9, 0, 0, 255));
    EXPECT_EQ(text->getLabelRenderer()->getShadowOffset(), engine::Size(2, -2));
    // No size is given, so the outline takes the default of 1.
    ASSERT_EQ("", run("t:enableOutline({r = 1})"));
    EXPECT_EQ(text->getLabelRenderer()->getOutlineSize(), 1);

    // Opacity is kept in one byte, so values wrap instead of being clamped: 256 - 256 = 0, 300 -
    // 256 = 44 and -1 + 256 = 255. The loading bar's percentage above behaves differently: there
    // 150 stops at 100.
    const struct {
        const char* opacity;
        int kept;
    } opacities[] = {{"255", 255}, {"256", 0}, {"300", 44}, {"-1", 255}};
    for (const auto& c : opacities) {
        ASSERT_EQ("", run(std::string("e = ccui.RichElement:new(); e:init(1, {}, ") + c.opacity + ")"));
        auto* element = global<engine::ui::RichElement>("e");
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getOpacity(), c.kept) << c.opacity;
    }

    // The form with two sprites sets the normal and the pressed one and leaves the disabled one
    // empty. The edit box must hold the very sprites passed in, so pointers are compared. s, e and
    // t are overwritten here, so text must not be used after this point.
    ASSERT_EQ("", run("s = ccui.Scale9Sprite:create(); e = ccui.Scale9Sprite:create(); "
                      "t = ccui.EditBox:create(size, s, e)"));
    auto* two = global<engine::ui::EditBox>("t");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getBackgroundSprite(), global<engine::ui::Scale9Sprite>("s"));
    EXPECT_EQ(two->getPressedSprite(), global<engine::ui::Scale9Sprite>("e"));
    EXPECT_EQ(two->getDisabledSprite(), nullptr);
    // With a given, alpha is 4; the next call leaves a out and gets 0, not 255.
    ASSERT_EQ("", run("box:setFontColor({r = 1, g = 2, b = 3, a = 4})"));
    EXPECT_EQ(global<engine::ui::EditBox>("box")->getFontColor(), engine::Color4B(1, 2, 3, 4));
    ASSERT_EQ("", run("box:setPlaceholderFontColor({r = 1, g = 2, b = 3})"));
    EXPECT_EQ(global<engine::ui::EditBox>("box")->getPlaceholderFontColor(), engine::Color4B(1, 2, 3, 0));
}

// A script can take a widget's inner renderer away, or try to hang an ancestor into its own
// descendant. The first must not leave the widget with a dead pointer, and the second must not
// close a ring in the node tree.
TEST_F(UiControlsScript, RenderersTakenOutByScriptsAndLoopsThroughAncestorsAreSafe) {
    // A renderer a script takes out of its widget stays alive for the widget.
    ASSERT_EQ("", run("t = ccui.Button:create(); t:setTitleText('x'); t:removeProtectedChild(t:getTitleRenderer()); "
                      "s = ccui.Text:create('a', 'Arial', 12); s:removeProtectedChild(s:getVirtualRenderer()); "
                      "scene:addChild(t); scene:addChild(s)"));
    // Draining and collecting here gives a renderer without an owner the chance to be freed, so
    // the setters that follow would run into it.
    drain();
    run("collectgarbage()");
    EXPECT_EQ(eval("t:setTitleText('y'):getTitleText()"), "y");
    EXPECT_EQ(eval("s:setString('bb'):getString()"), "bb");
    // A node above a rich text or an edit box cannot become part of it.
    ASSERT_EQ("", run(R"(
        rich = ccui.RichText:create()
        local holder = cc.Node:create()
        holder:addChild(rich)
        scene:addChild(holder)
        rich:pushBackElement(ccui.RichElementCustomNode:create(1, {}, 255, holder))
        rich:pushBackElement(ccui.RichElementCustomNode:create(2, {}, 255, rich))
        rich:formatText()
        e = ccui.Scale9Sprite:create()
        scene:addChild(e)
        local inner = ccui.EditBox:create(size, ccui.Scale9Sprite:create())
        e:addChild(inner)
        inner:initWithSizeAndBackgroundSprite(size, e)
        inner:setName('inner')
    )"));
    // formatText still makes one line, but neither holder, the parent, nor rich itself is placed
    // in it.
    EXPECT_EQ(global<engine::ui::RichText>("rich")->getLines().front().size(), 0u);
    // inner was a local of the snippet, so it is found again by its name under e.
    ASSERT_EQ("", run("t = e:getChildByName('inner')"));
    // e is the parent of the edit box, so it is refused as background and none is left.
    EXPECT_EQ(global<engine::ui::EditBox>("t")->getBackgroundSprite(), nullptr);
    // A frame walks the scene, so a ring in the tree would show here as endless recursion.
    frame();
    // The elements hold the holder, which holds the rich text: the script breaks that loop.
    run("rich:removeElement(1); rich:removeElement(0); rich:getParent():removeFromParent(); e:removeFromParent()");
}

TEST_F(UiControlsScript, RichElementsAreRemovedByIndexOrByElement) {
    // Indexes start at 0 on this interface, unlike in Lua lists. Three texts give the tags 1, 2,
    // 3, and inserting e, which also has tag 1, at index 1 gives 1, 1, 2, 3.
    ASSERT_EQ("", run(R"(
        rich = ccui.RichText:create()
        e = ccui.RichElementCustomNode:create(1, {}, 255, cc.Node:create())
        for i = 1, 3 do rich:pushBackElement(ccui.RichElementText:create(i, {}, 255, 'x', 'Arial', 12)) end
        rich:insertElement(e, 1)
    )"));
    auto* rich = global<engine::ui::RichText>("rich");
    ASSERT_NE(rich, nullptr);
    // Reads the list anew at each call and writes the tags side by side, which stays clear because
    // each tag is a single digit.
    auto tags = [&] {
        std::string out;
        for (auto* element : rich->getElements())
            out += std::to_string(element->getTag());
        return out;
    };
    EXPECT_EQ(tags(), "1123");
    // A number is an index, not a tag: 2 is the third element, which here has tag 2.
    ASSERT_EQ("", run("rich:removeElement(2)"));
    EXPECT_EQ(tags(), "113");
    ASSERT_EQ("", run("rich:removeElement(e)"));
    EXPECT_EQ(tags(), "13");
    // The string '1' converts to index 1 and removes tag 3. nil and 9, which is past the end,
    // leave the list as it is and raise no error.
    ASSERT_EQ("", run("rich:removeElement('1'); rich:removeElement(nil); rich:removeElement(9); rich:formatText()"));
    EXPECT_EQ(tags(), "1");
    EXPECT_EQ(rich->getLines().size(), 1u);
}

TEST_F(UiControlsScript, CheckBoxesSlidersAndTextFieldsReportToScriptFunctions) {
    // The three controls share one log and are told apart by their recorder names. The slider has
    // nine-slice mode on so that it can take a size of 100 by 10 instead of that of its image,
    // which makes positions easy to turn into percentages.
    ASSERT_EQ("", run(R"(
        local check = ccui.CheckBox:create('panel.png', 'knob.png')
        check:setPosition(100, 100)
        check:addEventListener(recorder('check'))
        scene:addChild(check)
        local slider = ccui.Slider:create('panel.png', 'knob.png')
        slider:setScale9Enabled(true)
        sized(slider, 100, 10)
        slider:setPosition(150, 300)
        slider:addEventListener(recorder('slider'))
        scene:addChild(slider)
        t = ccui.TextField:create('hint', 'Arial', 20)
        t:setPosition(400, 100)
        t:addEventListener(recorder('field'))
        scene:addChild(t)
        s = slider
    )"));
    // The first tap selects the box and reports 0, the second clears it and reports 1.
    tap(100.0f, 100.0f);
    tap(100.0f, 100.0f);
    EXPECT_EQ(takeCalls(), "check(ccui.CheckBox,0)check(ccui.CheckBox,1)");
    // The track is 100 wide and centred on x = 150, so it runs from 100 to 200. The press at 125.5
    // is about a quarter along, and the move to 175 gives (175 - 100) / 100 = 75 percent. Press
    // and move each send one event; lifting the finger sends none.
    press(125.5f, 300.0f);
    moveTo(175.0f, 300.0f);
    lift();
    EXPECT_EQ(takeCalls(), "slider(ccui.Slider,0)slider(ccui.Slider,0)");
    EXPECT_EQ(eval("s:getPercent()"), "75");

    // Attaching reports 0. Two characters typed at once make a single insert event, 2, the
    // deletion makes a 3, and enter, which gives up the keyboard, reports 1.
    ASSERT_EQ("", run("t:attachWithIME()"));
    engine::TextInput::getInstance()->insertText("ab");
    engine::TextInput::getInstance()->deleteBackward();
    EXPECT_EQ(eval("t:getString()"), "a");
    engine::TextInput::getInstance()->enter();
    EXPECT_EQ(takeCalls(),
              "field(ccui.TextField,0)field(ccui.TextField,2)field(ccui.TextField,3)field(ccui.TextField,1)");
}

// The handler gets the event name first and the edit box second, the reverse of the widget
// listeners above.
TEST_F(UiControlsScript, EditBoxHandlersHearBeganChangedEndedAndReturn) {
    ASSERT_EQ("", run(R"(
        box:setPosition(200, 100)
        box:setMaxLength(3)
        scene:addChild(box)
        box:registerScriptEditBoxHandler(recorder('edit'))
    )"));
    // A fresh box reads 0, as the table above shows, so any other value means that a handler is
    // set. The id seen by the script has to be the one the engine holds.
    EXPECT_NE(eval("box:getScriptEditBoxHandler()"), "0");
    EXPECT_EQ(eval("box:getScriptEditBoxHandler()"),
              std::to_string(global<engine::ui::EditBox>("box")->getScriptEditBoxHandler()));
    tap(200.0f, 100.0f);
    // The text has four characters in six bytes. The maximum of 3 counts characters, not bytes, so
    // the s is dropped, and the x that follows sends no event. The deletion takes both bytes of
    // the last accented letter, leaving the two characters compared below.
    engine::TextInput::getInstance()->insertText("\xC3\xA9t\xC3\xA9s");
    engine::TextInput::getInstance()->insertText("x"); // full: no change
    engine::TextInput::getInstance()->deleteBackward();
    // Enter sends return after ended, which the two other ways of stopping below do not.
    engine::TextInput::getInstance()->enter();
    EXPECT_EQ(takeCalls(), "edit(began,ccui.EditBox)edit(changed,ccui.EditBox)edit(changed,ccui.EditBox)"
                           "edit(ended,ccui.EditBox)edit(return,ccui.EditBox)");
    EXPECT_EQ(eval("box:getText()"), "\xC3\xA9t");

    // Editing also stops on a tap outside and when another input takes the keyboard.
    ASSERT_EQ("", run("box:autoOpenKeyboard()"));
    // The box is 200 by 40 around (200, 100), so it reaches from x 100 to 300, and (10, 10) lies
    // outside it.
    tap(10.0f, 10.0f);
    // touchDownAction with 2 starts editing like a tap; the text field then takes the keyboard,
    // which ends the edit box's turn.
    ASSERT_EQ("", run("box:touchDownAction(box, 2); t = ccui.TextField:create(); t:attachWithIME()"));
    EXPECT_EQ(takeCalls(), "edit(began,ccui.EditBox)edit(ended,ccui.EditBox)edit(began,ccui.EditBox)"
                           "edit(ended,ccui.EditBox)");

    // Silence after unregistering.
    ASSERT_EQ("", run("box:unregisterScriptEditBoxHandler(); box:autoOpenKeyboard()"));
    // Without a handler the box goes on editing: one place is free below the maximum of 3, so q is
    // taken, but nothing is logged.
    engine::TextInput::getInstance()->insertText("q");
    engine::TextInput::getInstance()->enter();
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(eval("box:getText()"), "\xC3\xA9tq");
    // The scene holds the box too, so it is taken out before TearDown drops the script's
    // reference.
    run("box:removeFromParent()");
}

} // namespace
} // namespace manual_test
