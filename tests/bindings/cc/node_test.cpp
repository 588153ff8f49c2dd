// Node, layer, menu and event bindings seen from scripts: which form an
// overload set takes, defaults, byte readers, results under their most
// derived class, callables that are never read, and the engine behaviour
// the bindings expose.

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/bindings/bindings_fixture.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/menus/MenuItem.h"

namespace bindings_test {
namespace {

// A node class without a script class: pushed under the declared class,
// left out of container results.
class UnboundNode : public engine::Node {
public:
    // autorelease hands the reference from new over to the pool, so the caller owns nothing. The
    // node survives a drain of the pool only if something, such as a parent, has retained it by
    // then.
    static UnboundNode* create() {
        auto* node = new UnboundNode();
        node->init();
        node->autorelease();
        return node;
    }
};

// One row of the parameterised test below. The name becomes part of the test's name, so it must be
// unique and consist of letters, digits or underscores. An empty code means that the common set-up
// is enough for the expression.
struct ResultCase {
    const char* name;
    const char* code; // statements run after the common set-up
    const char* expression;
    const char* expected; // tostring() of the expression
};

// n and child are globals on purpose: set-up, code and expression are run as separate chunks, and
// a local would be gone in the next one.
const char* const kSetUp = "n = cc.Node:create()\n"
                           "child = cc.Node:create()\n";

// Where two facts matter, a row joins them into one string: '0nil' is a child count of 0 followed
// by a parent of nil, and '|-1' is an empty name followed by the untouched tag -1. The opacity
// rows follow from keeping eight bits: 300 - 256 = 44, -1 has its low eight bits set and gives
// 255, and 256 leaves 0. Rows comparing functions or tables use Lua equality, so '~=' between two
// getAnchorPoint results proves separate tables.
const ResultCase kResultCases[] = {
    // addChild: the form is chosen by count, then by conversion
    {"AddChildWithNumberTagSetsTag", "n:addChild(child, 0, 7)", "child:getTag()", "7"},
    {"AddChildWithStringTagSetsName", "n:addChild(child, 0, 'seven')", "child:getName()", "seven"},
    {"AddChildWithNumericStringSetsTag", "n:addChild(child, 0, '7')", "child:getTag()",
     "7"}, // numeric string: integer form
    {"AddChildWithNilTagTakesNameForm", "n:addChild(child, 0, nil)", "child:getName() .. '|' .. child:getTag()",
     "|-1"}, // nil: string form
    {"AddChildWithZOrder", "n:addChild(child, 5)", "child:getLocalZOrder()", "5"},
    {"AddChildAlone", "n:addChild(child)", "n:getChildrenCount()", "1"},
    // defaults and two engine methods under one name
    {"RemoveChildWithDefaultCleanup", "n:addChild(child); n:removeChild(child)", "n:getChildrenCount()", "0"},
    {"RemoveAllChildrenWithoutCleanup", "n:addChild(child); n:removeAllChildren(false)",
     "n:getChildrenCount() .. tostring(child:getParent())", "0nil"},
    {"RemoveFromParent", "n:addChild(child); child:removeFromParent()", "n:getChildrenCount()", "0"},
    {"RemoveChildByTag", "n:addChild(child, 0, 3); n:removeChildByTag(3)", "n:getChildrenCount()", "0"},
    // overloads of one argument count
    {"SetScaleOneNumberScalesBothAxes", "n:setScale(2)", "n:getScaleX() .. ',' .. n:getScaleY()", "2,2"},
    {"SetScaleTwoNumbers", "n:setScale(2, 3)", "n:getScaleX() .. ',' .. n:getScaleY()", "2,3"},
    {"SetPositionFromTable", "n:setPosition({x = 4, y = 5})", "n:getPositionX() .. ',' .. n:getPositionY()", "4,5"},
    {"SetPositionFromTwoNumbers", "n:setPosition(6, 7)", "n:getPositionX() .. ',' .. n:getPositionY()", "6,7"},
    {"RemoveComponentNil", "", "n:removeComponent(nil)", "false"},
    {"RemoveComponentUnknownName", "", "n:removeComponent('nothing')", "false"},
    // byte readers keep the low 8 bits
    {"OpacityKeepsLowEightBits", "n:setOpacity(300)", "n:getOpacity()", "44"},
    {"OpacityMinusOneIsFull", "n:setOpacity(-1)", "n:getOpacity()", "255"},
    {"GradientStartOpacityWrapsAt256", "g = cc.LayerGradient:create(); g:setStartOpacity(256)", "g:getStartOpacity()",
     "0"},
    // setters return their object, so calls chain
    {"SettersChain", "n:setTag(3):setName('chained')", "n:getTag() .. n:getName()", "3chained"},
    {"SetterReturnsItsObject", "", "n:setTag(1) == n", "true"},
    {"StaticSetterReturnsItsClass", "", "cc.MenuItemFont:setFontSize(20) == cc.MenuItemFont", "true"},
    {"StaticSetterSetsClassValue", "cc.MenuItemFont:setFontSize(20)", "cc.MenuItemFont:getFontSize()", "20"},
    // results: value types as new tables, objects under their most derived class
    {"SizeResultIsATable", "", "n:getContentSize().width", "0"},
    {"ValueResultsAreNewTables", "", "n:getAnchorPoint() ~= n:getAnchorPoint()", "true"},
    {"ParentUnderMostDerivedClass", "s = cc.Scene:create(); s:addChild(child)", "tolua.type(child:getParent())",
     "cc.Scene"},
    {"ChildUnderMostDerivedClass", "l = cc.LayerColor:create(); n:addChild(l, 0, 9)", "tolua.type(n:getChildByTag(9))",
     "cc.LayerColor"},
    {"LayerColorCreateWithSize", "", "tolua.type(cc.LayerColor:create({r = 1, g = 2, b = 3, a = 4}, 10, 20))",
     "cc.LayerColor"},
    {"LayerColorCreateSetsHeight", "",
     "cc.LayerColor:create({r = 1, g = 2, b = 3, a = 4}, 10, 20):getContentSize().height", "20"},
    {"ClippingNodeCreateWithNil", "", "tolua.type(cc.ClippingNode:create(nil))", "cc.ClippingNode"},
    {"ClippingNodeWithoutStencil", "", "cc.ClippingNode:create(nil):getStencil()", "nil"},
    {"ClippingNodeStencilClearedByNil", "c = cc.ClippingNode:create(child); c:setStencil(nil)", "c:getStencil()",
     "nil"},
    {"ClippingRectangleFromTable", "",
     "cc.ClippingRectangleNode:create({x = 1, y = 2, width = 3, height = 4}):getClippingRegion().width", "3"},
    {"TouchConstructor", "", "tolua.type(cc.Touch:new())", "cc.Touch"},
    {"TouchInfoSetsId", "t = cc.Touch:new(); t:setTouchInfo(5, 10, 20)", "t:getId()", "5"},
    {"TouchHasNoGetIDSpelling", "", "cc.Touch:new().getID", "nil"},
    {"EventCustomKeepsItsName", "e = cc.EventCustom:new('game_over')", "e:getEventName()", "game_over"},
    {"EventMouseConstructor", "", "tolua.type(cc.EventMouse:new(1))", "cc.EventMouse"},
    {"EventKeyboardStartsNotStopped", "", "cc.EventKeyboard:new(1, true):isStopped()", "false"},
    {"EventFocusTakesNilWidgets", "", "tolua.type(cc.EventFocus:new(nil, nil))",
     "cc.EventFocus"}, // nil passes no widget
    {"SceneHasDefaultCamera", "", "tolua.type(cc.Scene:create():getDefaultCamera())", "cc.Camera"},
    {"EventTouchCode", "e = cc.EventTouch:new(); e:setEventCode(2)", "e:getEventCode()", "2"},
    // the chosen script names
    {"TouchGetIdIsBound", "", "type(cc.Touch.getId)", "function"},
    {"ParallaxAddChildIsNotOnTheClassTable", "", "rawget(cc.ParallaxNode, 'addChild') == nil", "true"},
};

// The second base supplies GetParam(), so each row becomes a test of its own with its own fixture
// object and can fail without stopping the others.
class NodeResults : public BindingsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(NodeResults, ScriptSeesTheResult) {
    // ASSERT rather than EXPECT: if the set-up or the row's code raises an error, the expression
    // would fail for a misleading reason, so the test stops here and shows the Lua message
    // instead.
    ASSERT_EQ(run(kSetUp), "");
    ASSERT_EQ(run(GetParam().code), "") << GetParam().code;
    // The comparison is made on text, so numbers and booleans in the table are spelled the way Lua
    // prints them.
    EXPECT_EQ(eval(GetParam().expression), GetParam().expected) << GetParam().code << " ; " << GetParam().expression;
}

// The lambda turns the row's name into the suffix of the test name, giving for example
// Bindings/NodeResults.ScriptSeesTheResult/AddChildAlone. Without it the rows would be numbered,
// and inserting one would shift the names after it.
INSTANTIATE_TEST_SUITE_P(Bindings, NodeResults, ::testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The engine's own count and the table handed to the script differ on purpose: getChildrenCount
// reports 3, while getChildren gives 2 entries. A script must therefore not use the count as the
// upper bound for indexing the table.
TEST_F(BindingsTest, GetChildrenLeavesOutChildrenWithoutAScriptClass) {
    auto* parent = engine::Node::create();
    parent->addChild(engine::Node::create());
    parent->addChild(UnboundNode::create());
    parent->addChild(engine::Scene::create());
    setGlobal("parent", parent, "cc.Node");
    EXPECT_EQ(eval("parent:getChildrenCount()"), "3");
    EXPECT_EQ(eval("#parent:getChildren()"), "2");
    // The scene was added third but sits at index 2, so the skipped child leaves no hole. With a
    // hole, ipairs and # would not be reliable on the result.
    EXPECT_EQ(eval("tolua.type(parent:getChildren()[2])"), "cc.Scene");
}

// A single result is treated differently from a container: the object is not dropped but pushed
// under cc.Node, the class the function declares, so a script still finds the child.
TEST_F(BindingsTest, UnboundObjectComesBackUnderTheDeclaredClass) {
    auto* parent = engine::Node::create();
    // The arguments are z-order 0 and tag 4; the tag is what the lookup below uses.
    parent->addChild(UnboundNode::create(), 0, 4);
    setGlobal("parent", parent, "cc.Node");
    EXPECT_EQ(eval("tolua.type(parent:getChildByTag(4))"), "cc.Node");
}

// Each child gets its loop position as tag, so the joined tags show the resulting order. Sorting
// is requested explicitly before the children are read.
TEST_F(BindingsTest, ChildrenComeBackInZOrderThenArrival) {
    ASSERT_EQ(run("n = cc.Node:create()\n"
                  "for i, z in ipairs({3, -1, 3, 0}) do n:addChild(cc.Node:create(), z, i) end\n"
                  "n:sortAllChildren()\n"
                  "order = ''\n"
                  "for _, c in ipairs(n:getChildren()) do order = order .. c:getTag() end"),
              "");
    // The z-orders 3, -1, 3, 0 belong to tags 1, 2, 3, 4. Sorted they are -1 (tag 2), 0 (tag 4), 3
    // (tag 1) and 3 (tag 3); tags 1 and 3 tie and keep the order in which they were added.
    EXPECT_EQ(eval("order"), "2413");
}

// The four setters accept a Lua function and still return the node, but the function is not
// stored. To prove that, the matching engine events are fired from C++ and the flag that mark
// would set must stay false.
TEST_F(BindingsTest, CallableArgumentsAreNeverRead) {
    auto* node = engine::Node::create();
    setGlobal("n", node, "cc.Node");
    ASSERT_EQ(run("called = false\n"
                  "local function mark() called = true end\n"
                  "n:setOnEnterCallback(mark):setOnExitCallback(mark)\n"
                  "n:setonEnterTransitionDidFinishCallback(mark):setonExitTransitionDidStartCallback(mark)\n"
                  "s = cc.Scene:create()\n"
                  "s:addChild(n)\n"),
              "");
    // The cast holds because the script has just added the node to an object made by
    // cc.Scene:create().
    auto* scene = static_cast<engine::Scene*>(node->getParent());
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    // Confirms that the enter events went from the scene down to the node. Without this check, an
    // untouched flag could simply mean that no event had arrived.
    EXPECT_TRUE(node->isRunning());
    scene->onExitTransitionDidStart();
    scene->onExit();
    // Checked after both the enter and the exit pair, so one flag covers the four callbacks.
    EXPECT_EQ(eval("called"), "false");
}

// The listener is real and registered under the dispatched name, but the script function passed
// with it is not called. A script that needs a callback has to use the create form that takes a
// function, as listed in manual_registration_test.cpp.
TEST_F(BindingsTest, CustomListenerFromScriptHasAnEmptyCallback) {
    ASSERT_EQ(run("called = false\n"
                  "d = cc.EventDispatcher:new()\n"
                  "l = d:addCustomEventListener('ping', function() called = true end)\n"
                  "d:dispatchEvent(cc.EventCustom:new('ping'))\n"),
              "");
    EXPECT_EQ(eval("tolua.type(l)"), "cc.EventListenerCustom");
    EXPECT_EQ(eval("tolua.type(l:clone())"), "cc.EventListenerCustom"); // declared cc.EventListener
    EXPECT_EQ(eval("called"), "false");
}

// Listeners with the lower fixed priority run first. The script changes a priority, removes one
// listener and finally removes the rest, dispatching after each step; the C++ callbacks record who
// ran.
TEST_F(BindingsTest, ListenersAddedFromScriptsRunInPriorityOrder) {
    std::vector<int> calls;
    // calls is captured by reference and so must outlive the dispatches below. id is captured by
    // value because the parameter is gone once makeListener returns.
    auto makeListener = [&calls](int id) {
        return engine::EventListenerCustom::create("tick", [&calls, id](engine::EventCustom*) { calls.push_back(id); });
    };
    setGlobal("a", makeListener(1), "cc.EventListener");
    setGlobal("b", makeListener(2), "cc.EventListener");
    setGlobal("c", makeListener(3), "cc.EventListener");
    ASSERT_EQ(run("d = cc.EventDispatcher:new()\n"
                  "d:addEventListenerWithFixedPriority(a, 5)\n"
                  "d:addEventListenerWithFixedPriority(b, -2)\n"
                  "d:addEventListenerWithFixedPriority(c, 1)\n"
                  "d:dispatchEvent(cc.EventCustom:new('tick'))\n"
                  "d:setPriority(a, -5)\n"
                  "d:dispatchEvent(cc.EventCustom:new('tick'))\n"
                  "d:removeEventListener(b)\n"
                  "d:dispatchEvent(cc.EventCustom:new('tick'))\n"
                  "d:removeCustomEventListeners('tick')\n"
                  "d:dispatchEvent(cc.EventCustom:new('tick'))\n"),
              "");
    // With priorities a=5, b=-2, c=1 the first dispatch records 2, 3, 1. Moving a to -5 gives 1,
    // 2, 3, and removing b gives 1, 3. The last dispatch finds no listener and adds nothing, which
    // makes eight entries.
    EXPECT_EQ(calls, (std::vector<int>{2, 3, 1, 1, 2, 3, 1, 3}));
}

// The selected index is the engine's, counted from 0, although the Lua array starts at 1: index 1
// picks the second item.
TEST_F(BindingsTest, MenuItemToggleTakesAnArrayOfItems) {
    auto* toggle = engine::MenuItemToggle::create();
    setGlobal("toggle", toggle, "cc.MenuItemToggle");
    setGlobal("first", engine::MenuItem::create(), "cc.MenuItem");
    setGlobal("second", engine::MenuItem::create(), "cc.MenuItem");
    ASSERT_EQ(run("toggle:setSubItems({first, second}):setSelectedIndex(1)"), "");
    EXPECT_EQ(eval("toggle:getSelectedItem() == second"), "true");
    // A string is no array and is refused. Just the end of the message is compared, so whatever
    // text stands in front of it is left open.
    EXPECT_THAT(run("toggle:setSubItems('items')"),
                ::testing::EndsWith("invalid arguments in function 'lua_engine_MenuItemToggle_setSubItems'"));
}

} // namespace bindings_test
