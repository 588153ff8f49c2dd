// Widgets, layouts and their listeners from scripts: messages, argument
// conversions, most-derived pushes, virtual overrides, and handlers that
// reach script functions through the real dispatcher.

#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TextWidgets.h"
#include "tests/bindings/ui/ui_fixture.h"

namespace manual_test {
namespace {

// Each row is one piece of script and the full text of the error it must raise. run() gives back
// that text, or an empty string when the script succeeds. Texts are compared whole, so the tail
// counts too: static functions end in "\n ", methods in " \n", and the overloaded create functions
// in neither. In the first row the dot call puts true in the place of self, which leaves 0
// arguments to count.
TEST_F(UiScript, WrongCountsAndFailedConversionsRaiseTheirMessages) {
    // Both objects are made in C++ and only lent to the script by name; the type name given here
    // is the class they are published under.
    setGlobal("slider", engine::ui::Slider::create(), "ccui.Slider");
    setGlobal("box", engine::ui::EditBox::create(), "ccui.EditBox");
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"ccui.Widget.enableDpadNavigation(true)",
         "ccui.Widget:enableDpadNavigation has wrong number of arguments: 0, was expecting 1\n "},
        {"ccui.Widget.new(ccui.Widget, 1)", "ccui.Widget:Widget has wrong number of arguments: 1, was expecting 0 \n"},
        {"ccui.Widget:create():updateSizeAndPosition(5)",
         "ccui.Widget:updateSizeAndPosition has wrong number of arguments: 1, was expecting 0 \n"},
        {"ccui.Widget:create():setActionTag({})", "invalid arguments in function 'lua_engine_ui_Widget_setActionTag'"},
        {"ccui.Widget:create():findNextFocusedWidget(1)",
         "ccui.Widget:findNextFocusedWidget has wrong number of arguments: 1, was expecting 2 \n"},
        {"ccui.Helper:seekWidgetByName(ccui.Widget:create(), {})",
         "invalid arguments in function 'lua_engine_ui_Helper_seekWidgetByName'"},
        {"ccui.Helper:getSubStringOfUTF8String('abc', 1)",
         "ccui.Helper:getSubStringOfUTF8String has wrong number of arguments: 2, was expecting 3\n "},
        {"ccui.VBox:create('x')", "ccui.VBox:create has wrong number of arguments: 1, was expecting 0"},
        {"ccui.HBox:create(1, 2)", "ccui.HBox:create has wrong number of arguments: 2, was expecting 0"},
        {"ccui.Layout:create():setBackGroundColor({r = 1}, {r = 2}, {r = 3})",
         "ccui.Layout:setBackGroundColor has wrong number of arguments: 3, was expecting 1 \n"},
        {"ccui.Layout:create():setBackGroundColor(5)",
         "ccui.Layout:setBackGroundColor has wrong number of arguments: 1, was expecting 1 \n"},
        {"ccui.Layout:create():setBackGroundImage('a.png', 'x')",
         "invalid arguments in function 'lua_engine_ui_Layout_setBackGroundImage'"},
        {"ccui.Layout:create():setBackGroundImage()",
         "ccui.Layout:setBackGroundImage has wrong number of arguments: 0, was expecting 1 \n"},
        {"ccui.LayoutComponent:create():setPosition(5)",
         "invalid arguments in function 'lua_engine_ui_LayoutComponent_setPosition'"},
        {"ccui.LayoutComponent.bindLayoutComponent(cc.Node:create())",
         "ccui.LayoutComponent:bindLayoutComponent has wrong number of arguments: 0, was expecting 1\n "},
        {"ccui.ScrollView:create():scrollToTop(0.5)",
         "ccui.ScrollView:scrollToTop has wrong number of arguments: 1, was expecting 2 \n"},
        {"ccui.ScrollView:create():scrollToPercentVertical(1, 2, 3, 4)",
         "ccui.ScrollView:scrollToPercentVertical has wrong number of arguments: 4, was expecting 3 \n"},
        {"ccui.ListView:create():insertCustomItem(ccui.Widget:create())",
         "ccui.ListView:insertCustomItem has wrong number of arguments: 1, was expecting 2 \n"},
        {"ccui.PageView:create():addWidgetToPage(ccui.Widget:create(), 0)",
         "ccui.PageView:addWidgetToPage has wrong number of arguments: 2, was expecting 3 \n"},
        {"ccui.PageView:create():addPage(cc.Node:create())",
         "invalid arguments in function 'lua_engine_ui_PageView_addPage'"},
        {"slider:addEventListener()",
         "'addEventListener' function of Slider has wrong number of arguments: 0, was expecting 1\n"},
        {"ccui.Widget:create():addTouchEventListener(print, print)",
         "'addTouchEventListener' function of Widget has wrong number of arguments: 2, was expecting 1\n"},
        {"ccui.LayoutParameter:create():getMargin(1)",
         "'getMargin' function of LayoutParameter has wrong number of arguments: 1, was expecting 0\n"},
        {"ccui.LayoutParameter:create():setMargin()",
         "'setMargin' function of LayoutParameter has wrong number of arguments: 0, was expecting 1\n"},
        {"box:registerScriptEditBoxHandler()",
         "ccui.EditBox:registerScriptEditBoxHandler function of EditBox  has wrong number of arguments: 0, was "
         "expecting 1\n"},
        {"box:unregisterScriptEditBoxHandler(1)",
         "ccui.EditBox:unregisterScriptEditBoxHandler function of EditBox  has wrong number of arguments: 1, was "
         "expecting 0\n"},
        {"cc.EventListenerFocus:create(1)",
         "cc.EventListenerFocus:create has wrong number of arguments: 1, was expecting 0\n"},
        {"cc.EventListenerFocus:create():registerScriptHandler()",
         "cc.EventListenerFocus:registerScriptHandler has wrong number of arguments: 0, was expecting 1\n"},
        // A nil, foreign or dead self is refused by every function.
        {"ccui.Widget.setEnabled(cc.Node:create(), true)",
         "invalid 'self' in function 'ccui.Widget:setEnabled': 'ccui.Widget' expected, got 'cc.Node'"},
        {"ccui.Widget.addTouchEventListener(nil, print)",
         "invalid 'self' in function 'ccui.Widget:addTouchEventListener': 'ccui.Widget' expected, got 'nil'"},
        {"ccui.ListView.getItems(ccui.ScrollView:create())",
         "invalid 'self' in function 'ccui.ListView:getItems': 'ccui.ListView' expected, got 'ccui.ScrollView'"},
        {"ccui.LayoutParameter.setMargin(cc.Node:create(), {})",
         "invalid 'self' in function 'ccui.LayoutParameter:setMargin': 'ccui.LayoutParameter' expected, got 'cc.Node'"},
        {"cc.EventListenerFocus.clone(ccui.Widget:create())",
         "invalid 'self' in function 'cc.EventListenerFocus:clone': 'cc.EventListenerFocus' expected, got "
         "'ccui.Widget'"},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the streamed script text tells
    // which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(run(c.code), c.message) << c.code;
    // Nothing but the pending autorelease holds the slider and the box, so draining destroys them
    // while the script globals still refer to them.
    drain();
    // isEnabled belongs to Widget and is reached by inheritance, so the message names ccui.Widget
    // although the value is a slider. A dead object must give an error here, not a call through a
    // stale pointer.
    EXPECT_EQ(run("slider:isEnabled()"),
              "invalid 'self' in function 'ccui.Widget:isEnabled': the object has been destroyed");
    run("slider = nil; box = nil");
}

// Each row evaluates one expression and compares its result as text. Setters return self, so a row
// can set a value and read back what the engine received in a single chain.
TEST_F(UiScript, ArgumentsConvertAsTheReadersSay) {
    // The first rows and the hitTest and size checks after the table share this widget, so its
    // position and size carry over from one step to the next.
    ASSERT_EQ("", run("w = ccui.Widget:create()"));
    // Numbers lose their fraction (3.9 becomes 3, 255.9 becomes 255), and numeric strings count as
    // numbers. Opacity keeps only the low eight bits: 300 - 256 = 44. A refused or absent object
    // comes back as nil.
    const struct {
        const char* code;
        // eval() returns text, so numbers, booleans and nil are all written as strings here.
        const char* expected;
    } cases[] = {
        {"w:setActionTag(3.9):getActionTag()", "3"},
        {"w:setActionTag('7'):getActionTag()", "7"},
        {"w:getLayoutParameter()", "nil"},
        {"ccui.Widget:enableDpadNavigation(true) == ccui.Widget", "true"},
        {"ccui.Layout:create():setBackGroundColorOpacity(300):getBackGroundColorOpacity()", "44"},
        {"ccui.Layout:create():setBackGroundColorOpacity(255.9):getBackGroundColorOpacity()", "255"},
        {"describe(ccui.Layout:create():setBackGroundColor({r = 1, g = 2, b = 3}, {r = 4}):getBackGroundEndColor().r)",
         "4"},
        {"ccui.Layout:create():setBackGroundColor({r = 9, g = 8, b = 7}):getBackGroundColor().g", "8"},
        {"ccui.Layout:create():setBackGroundImage('missing.png'):getBackGroundImageTextureSize().width", "0"},
        {"ccui.Layout:create():setLayoutType(2):getLayoutType()", "2"},
        {"ccui.VBox:create({width = 30, height = 20}):getContentSize().width", "30"},
        {"tolua.type(ccui.VBox:create())", "ccui.VBox"},
        {"tolua.type(ccui.Layout:createInstance())", "ccui.Layout"},
        {"tolua.type(ccui.PageView:createInstance())", "ccui.PageView"},
        {"tolua.type(ccui.RelativeLayoutParameter:create():clone())", "ccui.RelativeLayoutParameter"},
        {"tolua.type(ccui.LinearLayoutParameter:create():setGravity(3):clone())", "ccui.LinearLayoutParameter"},
        {"ccui.LinearLayoutParameter:create():setGravity(3):clone():getGravity()", "3"},
        {"ccui.RelativeLayoutParameter:create():setRelativeName('a'):getRelativeName()", "a"},
        {"tolua.type(ccui.LayoutComponent:bindLayoutComponent(cc.Node:create()))", "ccui.LayoutComponent"},
        {"ccui.LayoutComponent:bindLayoutComponent(nil)", "nil"},
        {"ccui.Helper:getSubStringOfUTF8String('h\xC3\xA9llo', 1, 3)", "\xC3\xA9ll"},
        {"ccui.Helper:getSubStringOfUTF8String('hello', -1, 3)", ""},
        {"ccui.Helper:restrictCapInsetRect({x = 8, y = 1, width = 4, height = 2}, {width = 10, height = 10}).x", "5"},
        {"ccui.Helper:changeLayoutSystemActiveState(true) == ccui.Helper", "true"},
        {"tolua.type(ccui.ScrollView:create():getInnerContainer())", "ccui.Layout"},
        // Virtual calls reach the derived class's own override.
        {"ccui.PageView:create():setLayoutType(2):getLayoutType()", "0"},
        {"ccui.ListView:create():setDirection(3):getDirection()", "1"},
        {"ccui.ScrollView:create():setDirection(3):getDirection()", "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.code), c.expected) << c.code;
    // One row switched this on through the class, not through a widget, so the setting would
    // outlast the test if it were not switched off again.
    ASSERT_EQ("", run("ccui.Widget:enableDpadNavigation(false)"));

    // hitTest reads a missing key as 0: {x = 10} is the point (10, 0).
    ASSERT_EQ("", run("anchored(sized(w, 20, 20), 0, 0)"));
    // Anchored at (0, 0) and 20 x 20 in size, the widget covers 0 to 20 on both axes. The point
    // (10, 0) lies on its bottom edge, and the edge counts as inside.
    EXPECT_EQ(eval("w:hitTest({x = 10})"), "true");
    // Five units higher the widget covers y from 5 to 25, so the same point now falls below it.
    ASSERT_EQ("", run("w:setPosition(0, 5)"));
    EXPECT_EQ(eval("w:hitTest({x = 10})"), "false");

    // updateSizeAndPosition: with a size, against that parent size.
    ASSERT_EQ("", run("w:setSizeType(1); w:setSizePercent({x = 0.5, y = 0.25}); "
                      "w:updateSizeAndPosition({width = 200, height = 100})"));
    // The percentages apply to the size passed in: 0.5 * 200 = 100 and 0.25 * 100 = 25.
    EXPECT_EQ(eval("describe({w:getContentSize().width, w:getContentSize().height})"), "{100,25}");
}

// An object must reach the script under its real class, whatever base class the C++ side names
// when it hands the object over.
TEST_F(UiScript, ObjectsArriveUnderTheirMostDerivedClass) {
    auto* button = engine::ui::Button::create();
    button->setName("ok");
    auto* text = engine::ui::Text::create();
    // Both type names are base classes of the real ones, so an answer of ccui.Button or ccui.Text
    // below can only come from the object itself.
    setGlobal("button", button, "ccui.Widget");
    setGlobal("text", text, "cc.Ref");
    // The layout becomes the parent of both, which lets the search by name start from root.
    ASSERT_EQ("", run("root = ccui.Layout:create(); root:addChild(button); root:addChild(text)"));
    EXPECT_EQ(eval("tolua.type(button)"), "ccui.Button");
    EXPECT_EQ(eval("tolua.type(ccui.Helper:seekWidgetByName(root, 'ok'))"), "ccui.Button");
    // A search without a match gives nil and raises nothing.
    EXPECT_EQ(eval("ccui.Helper:seekWidgetByName(root, 'nobody')"), "nil");
    EXPECT_EQ(eval("tolua.type(button:clone())"), "ccui.Button");
    EXPECT_EQ(eval("tolua.type(ccui.Widget:create())"), "ccui.Widget");
    // The list gets clones because the originals already have root as their parent, and a node can
    // have only one.
    ASSERT_EQ("", run("list = ccui.ListView:create(); list:pushBackCustomItem(root:getChildByName('ok'):clone()); "
                      "list:pushBackCustomItem(text:clone())"));
    // Items come back in the order they were pushed, each under its own class.
    EXPECT_EQ(eval("describe(list:getItems())"), "{ccui.Button,ccui.Text}");
    // A list without items gives an empty table, not nil, so a script can loop over the result
    // without a check.
    EXPECT_EQ(eval("describe(ccui.ListView:create():getItems())"), "{}");
    run("root = nil; button = nil; text = nil");
}

// The listeners are script functions, but the touches are fed in as a player's would be, so hit
// testing and the order of events are covered too.
TEST_F(UiScript, TouchAndClickListenersHearTheRealDispatcher) {
    auto* button = engine::ui::Button::create();
    button->setContentSize(engine::Size(100.0f, 40.0f));
    button->setPosition(engine::Vec2(100.0f, 100.0f)); // 50..150 x 80..120
    // The button has to be in the scene for a touch to reach it; the scene also keeps it alive
    // once the script lets go.
    scene->addChild(button);
    setGlobal("w", button, "ccui.Widget");
    // Handler ids are counted against this starting value, so handlers that already exist do not
    // disturb the checks.
    const int before = handlerCount();
    ASSERT_EQ("", run("w:addTouchEventListener(recorder('touch')); w:addClickEventListener(recorder('click'))"));
    EXPECT_EQ(handlerCount(), before + 2);
    tap(60.0f, 90.0f);
    // A tap inside the button gives the touch listener 0 for the press and 2 for the release, and
    // the click follows the release. takeCalls() also empties the record, so each check sees only
    // what happened since the last one.
    EXPECT_EQ(takeCalls(), "touch(ccui.Button,0)touch(ccui.Button,2)click(ccui.Button)");
    press(60.0f, 90.0f);
    moveTo(300.0f, 300.0f);
    lift();
    // The finger goes down inside, moves to (300, 300) and lifts outside. That gives 0, 1 and then
    // 3 in place of 2, and no click.
    EXPECT_EQ(takeCalls(), "touch(ccui.Button,0)touch(ccui.Button,1)touch(ccui.Button,3)");

    // Not a function: nothing is raised and nothing is called.
    ASSERT_EQ("", run("w:addClickEventListener(42)"));
    // The number took the place of the earlier click function, so the click falls silent while the
    // touch listener goes on as before.
    tap(60.0f, 90.0f);
    EXPECT_EQ(takeCalls(), "touch(ccui.Button,0)touch(ccui.Button,2)");

    // Every registration files one more id; all go when the widget dies.
    ASSERT_EQ("", run("w:addTouchEventListener(recorder('second'))"));
    // The three ids are the first touch function, the click function and 'second'. The number 42
    // filed none, and the replaced functions keep theirs.
    EXPECT_EQ(handlerCount(), before + 3);
    // The script lets go first, then the scene, and the drain settles what is left. Only after all
    // three is the button gone and the count back at its start.
    run("w = nil");
    button->removeFromParent();
    drain();
    EXPECT_EQ(handlerCount(), before);
}

// Here the listeners are called straight from C++, without input events. The test covers which
// function is called, what it is given, and how long its handler id lives.
TEST_F(UiScript, ListenersOfLaterWidgetsKeepTheirFunctionsUntilTheWidgetDies) {
    auto* slider = engine::ui::Slider::create();
    auto* box = engine::ui::CheckBox::create();
    auto* field = engine::ui::TextField::create();
    auto* edit = engine::ui::EditBox::create();
    setGlobal("slider", slider, "ccui.Slider");
    setGlobal("check", box, "ccui.CheckBox");
    setGlobal("field", field, "ccui.TextField");
    setGlobal("edit", edit, "ccui.EditBox");
    const int before = handlerCount();
    // Only the newest listener is called, but replacing it does not give back the id of the one
    // before.
    ASSERT_EQ("", run("slider:addEventListener(recorder('a')); slider:addEventListener(recorder('b'))"));
    ASSERT_EQ("", run("check:addEventListener(recorder('check')); field:addEventListener(recorder('field'))"));
    // Two ids for the slider, one for the check box and one for the text field make 4.
    EXPECT_EQ(handlerCount(), before + 4);
    // The engine fires them with the sender and its event type.
    slider->getEventListener()(slider, engine::ui::Slider::EventType::ON_PERCENTAGE_CHANGED);
    // The enum value crosses to the script as a plain number: UNSELECTED arrives as 1, and
    // INSERT_TEXT on the next line as 2.
    box->getEventListener()(box, engine::ui::CheckBox::EventType::UNSELECTED);
    field->getEventListener()(field, engine::ui::TextField::EventType::INSERT_TEXT);
    // Only 'b' is heard from the slider, since 'a' was replaced before the event.
    EXPECT_EQ(takeCalls(), "b(ccui.Slider,0)check(ccui.CheckBox,1)field(ccui.TextField,2)");

    ASSERT_EQ("", run("edit:registerScriptEditBoxHandler(recorder('edit'))"));
    EXPECT_EQ(handlerCount(), before + 5);
    // The edit box stores its handler id itself, and 0 means that it has none.
    EXPECT_NE(edit->getScriptEditBoxHandler(), 0);
    ASSERT_EQ("", run("edit:unregisterScriptEditBoxHandler()"));
    EXPECT_EQ(edit->getScriptEditBoxHandler(), 0);
    // Unlike the listeners above, an edit box handler gives its id back as soon as it is
    // unregistered, so the count drops from 5 to 4 while the box still lives.
    EXPECT_EQ(handlerCount(), before + 4);
    // Registering again makes the box die with a handler in place, so the last check covers that
    // way of giving the id back as well.
    ASSERT_EQ("", run("edit:registerScriptEditBoxHandler(recorder('edit'))"));

    run("slider = nil; check = nil; field = nil; edit = nil");
    // None of the four has a parent, so this destroys them and the C++ pointers must not be used
    // after it.
    drain();
    EXPECT_EQ(handlerCount(), before);
}

// A margin is a C++ value, not an object with a class, so it travels as a plain table. These rows
// fix how each key is read and show that the script works on a copy.
TEST_F(UiScript, MarginsCrossAsFourKeyTables) {
    ASSERT_EQ("", run("p = ccui.LinearLayoutParameter:create()"));
    const struct {
        const char* table;
        // The four numbers stand in the order left, top, right, bottom.
        const char* expected;
    } cases[] = {
        {"{left = 5}", "5 0 0 0"},
        {"{left = '7', top = 1, right = 2, bottom = 3}", "7 1 2 3"},
        {"{left = true, top = 'x'}", "0 0 0 0"},
        {"'a string'", "0 0 0 0"},
    };
    // All rows write to the same parameter. The third row therefore also shows that an unreadable
    // key is stored as 0: it follows 7 1 2 3 and must not leave any of those values behind.
    for (const auto& c : cases) {
        ASSERT_EQ("", run(std::string("p:setMargin(") + c.table + ")"));
        // The function is called on the spot, so all four fields come from one getMargin() result.
        EXPECT_EQ(
            eval("(function(m) return m.left .. ' ' .. m.top .. ' ' .. m.right .. ' ' .. m.bottom end)(p:getMargin())"),
            c.expected)
            << c.table;
    }
    // A number raises an error while the string in the table above reads as zeros. In Lua a string
    // can be indexed and a number cannot.
    EXPECT_NE(run("p:setMargin(5)"), "");
    ASSERT_EQ(
        "", run("p:setMargin({left = 1}); m = p:getMargin(); m.left = 99; n = 0; for _ in pairs(m) do n = n + 1 end"));
    // The loop counted the keys of the returned table, including the three that setMargin was not
    // given.
    EXPECT_EQ(eval("n"), "4");
    // Writing 99 into the returned table did not reach the parameter.
    EXPECT_EQ(eval("p:getMargin().left"), "1");
    // Lua compares tables by identity, so this holds only if each call builds a new one.
    EXPECT_EQ(eval("p:getMargin() ~= p:getMargin()"), "true");
    run("m = nil; n = nil");
}

// The box stacks its children from the top down, in the order they were added, and takes gravity
// and margin from each child's layout parameter.
TEST_F(UiScript, LayoutsPlaceChildrenBeforeTheFrame) {
    // Locals end with this chunk, so the two children are also stored in globals for the checks
    // that follow.
    ASSERT_EQ("", run(R"(
        box = ccui.VBox:create({width = 200, height = 300})
        scene:addChild(box)
        local a = sized(ccui.Widget:create(), 50, 40); box:addChild(a)
        local b = sized(ccui.Widget:create(), 60, 20); box:addChild(b)
        local lp = ccui.LinearLayoutParameter:create()
        lp:setGravity(3) -- right
        lp:setMargin({top = 10, right = 5})
        b:setLayoutParameter(lp)
        first, second = a, b
    )"));
    // Positions are read only after a frame has run, because that is when they must be in place.
    frame();
    // Positions are those of the centre. The first child is 50 x 40 at the top left: x = 50 / 2 =
    // 25 and y = 300 - 40 / 2 = 280.
    EXPECT_EQ(eval("describe({first:getPositionX(), first:getPositionY()})"), "{25,280}");
    // From the right edge x = 200 - 5 - 60 / 2 = 165. From the top, below the first child and the
    // margin, y = 300 - 40 - 10 - 20 / 2 = 240.
    EXPECT_EQ(eval("describe({second:getPositionX(), second:getPositionY()})"), "{165,240}");
    run("first = nil; second = nil");
}

// A focus listener passes the script the widget that lost focus and the one that gained it. The
// test follows one listener, its clone and a clone without a handler.
TEST_F(UiScript, FocusListenersHearFocusChangesWithTheirOwnIds) {
    // The second registration replaces the first, so 'old' must not appear in any record below.
    ASSERT_EQ("", run(R"(
        dispatcher = cc.Director:getInstance():getEventDispatcher()
        l = cc.EventListenerFocus:create()
        l:registerScriptHandler(recorder('old'))
        l:registerScriptHandler(recorder('focus'))
        dispatcher:addEventListenerWithFixedPriority(l, 1)
        a = ccui.Widget:create(); b = ccui.Widget:create()
        scene:addChild(a); scene:addChild(b)
    )"));
    const int withOne = handlerCount();
    ASSERT_EQ("", run("a:requestFocus(); b:requestFocus()"));
    // At first nobody has focus, so the first call gets nil and a. The second gets a and b.
    EXPECT_EQ(takeCalls(), "focus(nil,ccui.Widget)focus(ccui.Widget,ccui.Widget)");
    EXPECT_EQ(eval("a:isFocused()"), "false");
    // The question is put to a new widget that never had focus, yet it answers b: the focused
    // widget is shared by all widgets.
    EXPECT_EQ(eval("ccui.Widget:create():getCurrentFocusedWidget() == b"), "true");

    // A clone calls the same function through an id of its own.
    ASSERT_EQ("", run("copy = l:clone(); dispatcher:addEventListenerWithFixedPriority(copy, 2)"));
    EXPECT_EQ(eval("tolua.type(copy)"), "cc.EventListenerFocus");
    EXPECT_EQ(handlerCount(), withOne + 1);
    ASSERT_EQ("", run("a:requestFocus()"));
    // Focus went from b to a once; the two records are the original and the clone each hearing it.
    EXPECT_EQ(takeCalls(), "focus(ccui.Widget,ccui.Widget)focus(ccui.Widget,ccui.Widget)");
    ASSERT_EQ("", run("dispatcher:removeEventListener(l); l = nil"));
    drain();
    // The collection clears script values that nothing refers to any more, so the count is read
    // with the original listener fully gone.
    run("collectgarbage()");
    // The original's id is gone and the clone's remains, so the two do not share one.
    EXPECT_EQ(handlerCount(), withOne);
    ASSERT_EQ("", run("b:requestFocus()"));
    // One record is left, which shows that the clone still works after the listener it was copied
    // from has died.
    EXPECT_EQ(takeCalls(), "focus(ccui.Widget,ccui.Widget)");

    // A clone of a listener without a handler calls nothing.
    ASSERT_EQ("", run("local bare = cc.EventListenerFocus:create(); other = bare:clone(); "
                      "dispatcher:addEventListenerWithFixedPriority(other, 3); a:requestFocus()"));
    // The single record comes from copy; the bare clone heard the same change without calling
    // anything or raising an error.
    EXPECT_EQ(takeCalls(), "focus(ccui.Widget,ccui.Widget)");
    // The dispatcher belongs to the shared director, so listeners left in it would go on hearing
    // focus changes after this test.
    run("dispatcher:removeEventListener(copy); dispatcher:removeEventListener(other); other = nil; a = nil; b = nil; "
        "dispatcher = nil");
}

} // namespace
} // namespace manual_test
