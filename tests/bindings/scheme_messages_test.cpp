// The fixed messages of the binding scheme, one table row per case: which
// count each message names, overload sets versus single forms, labels that
// follow the engine method, and the refusal of a bad self.

#include <string>

#include <gmock/gmock.h>

#include "bindings_fixture.h"
#include "engine/2d/Node.h"

namespace bindings_test {
namespace {

struct MessageCase {
    const char* name;
    const char* code;     // run after the common set-up below
    const char* expected; // the whole error message
};

const char* const kSetUp = "n = cc.Node:create()\n"
                           "child = cc.Node:create()\n"
                           "d = cc.EventDispatcher:new()\n";

const MessageCase kMessageCases[] = {
    // instance methods: blank, then line feed
    {"MethodGivenFourOfThree", "n:addChild(child, 1, 2, 3)",
     "cc.Node:addChild has wrong number of arguments: 4, was expecting 3 \n"},
    {"MethodOverloadFailingEveryForm", "n:addChild('child')",
     "cc.Node:addChild has wrong number of arguments: 1, was expecting 3 \n"},
    {"MethodGivenTwoOfNone", "n:removeAllChildren(1, 2)",
     "cc.Node:removeAllChildren has wrong number of arguments: 2, was expecting 0 \n"},
    {"MethodGivenNoneOfOne", "n:setScale()", "cc.Node:setScale has wrong number of arguments: 0, was expecting 1 \n"},
    {"RemoveChildWithoutTheChild", "n:removeChild()",
     "cc.Node:removeChild has wrong number of arguments: 0, was expecting 1 \n"},
    {"GetterGivenAnArgument", "n:getAnchorPoint(1)",
     "cc.Node:getAnchorPoint has wrong number of arguments: 1, was expecting 0 \n"},
    {"ProtectedChildWithStringTagNamesFullCount", "cc.ProtectedNode:create():addProtectedChild(child, 0, 'x')",
     "cc.ProtectedNode:addProtectedChild has wrong number of arguments: 3, was expecting 3 \n"},
    {"ParallaxAddChildNeedsFour", "cc.ParallaxNode:create():addChild(child)",
     "cc.ParallaxNode:addChild has wrong number of arguments: 1, was expecting 4 \n"},
    {"CustomListenerWithoutHandler", "d:addCustomEventListener('name')",
     "cc.EventDispatcher:addCustomEventListener has wrong number of arguments: 1, was expecting 2 \n"},
    // constructors: labelled with the class name twice, method format
    {"ConstructorNamedTwiceKeyboard", "cc.EventKeyboard:new(1)",
     "cc.EventKeyboard:EventKeyboard has wrong number of arguments: 1, was expecting 2 \n"},
    {"ConstructorNamedTwiceTouch", "cc.Touch:new(1)",
     "cc.Touch:Touch has wrong number of arguments: 1, was expecting 0 \n"},
    // statics bound to one engine function: line feed, then blank
    {"StaticGivenAnArgument", "cc.Node:create(1)",
     "cc.Node:create has wrong number of arguments: 1, was expecting 0\n "},
    {"StaticCalledWithoutClassCountsMinusOne", "cc.Node.create()",
     "cc.Node:create has wrong number of arguments: -1, was expecting 0\n "},
    {"StaticSetterCalledWithDot", "cc.MenuItemFont.setFontSize(20)",
     "cc.MenuItemFont:setFontSize has wrong number of arguments: 0, was expecting 1\n "},
    {"StaticMissingItsArgument", "cc.Scene:createWithSize()",
     "cc.Scene:createWithSize has wrong number of arguments: 0, was expecting 1\n "},
    // statics with several forms: nothing after the count
    {"OverloadedStaticColourLayer", "cc.LayerColor:create({r = 1, g = 2, b = 3, a = 4}, 100)",
     "cc.LayerColor:create has wrong number of arguments: 2, was expecting 1"},
    {"OverloadedStaticGradientLayer", "cc.LayerGradient:create({r = 1, g = 1, b = 1, a = 1})",
     "cc.LayerGradient:create has wrong number of arguments: 1, was expecting 3"},
    {"OverloadedStaticClippingNode", "cc.ClippingNode:create(1, 2)",
     "cc.ClippingNode:create has wrong number of arguments: 2, was expecting 0"},
    {"OverloadedStaticClippingRectangle", "cc.ClippingRectangleNode:create('x')",
     "cc.ClippingRectangleNode:create has wrong number of arguments: 1, was expecting 1"},
    // a label taken from the engine method where the script name differs
    {"LabelFollowsEngineMethod", "cc.Touch:new():getId(1)",
     "cc.Touch:getID has wrong number of arguments: 1, was expecting 0 \n"},
    // single forms: a failed conversion names the binding function
    {"TableForNumber", "n:setRotationSkewY({})", "invalid arguments in function 'lua_engine_Node_setRotationSkewY'"},
    {"StringForNumber", "n:stopAllActionsByTag('x')",
     "invalid arguments in function 'lua_engine_Node_stopAllActionsByTag'"},
    {"NumberForBool", "n:removeChild(child, 1)", "invalid arguments in function 'lua_engine_Node_removeChild'"},
    {"NumberForBoolAfterTarget", "d:pauseEventListenersForTarget(n, 1)",
     "invalid arguments in function 'lua_engine_EventDispatcher_pauseEventListenersForTarget'"},
    {"StringForKeyCode", "cc.EventKeyboard:new('a', true)",
     "invalid arguments in function 'lua_engine_EventKeyboard_constructor'"},
    {"TableForEventName", "cc.EventCustom:new({})",
     "invalid arguments in function 'lua_engine_EventCustom_constructor'"},
    {"NodeForComponent", "n:addComponent(child)", "invalid arguments in function 'lua_engine_Node_addComponent'"},
    {"DispatcherForName", "n:setName(d)", "invalid arguments in function 'lua_engine_Node_setName'"},
};

class SchemeMessages : public BindingsTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(SchemeMessages, RaiseTheSchemeMessage) {
    ASSERT_EQ(run(kSetUp), "");
    // The script error carries the caller's position in front, as every luaL_error does.
    EXPECT_THAT(run(GetParam().code), ::testing::EndsWith(GetParam().expected)) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Bindings, SchemeMessages, ::testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_F(BindingsTest, BadSelfIsAScriptErrorNotACrash) {
    ASSERT_EQ(run("n = cc.Node:create(); d = cc.EventDispatcher:new()"), "");
    const char* const calls[] = {
        "cc.Node.getTag(nil)",             // no object
        "cc.Node.getTag(d)",               // an object of another class
        "cc.Node.getTag(42)",              // not an object at all
        "cc.Node.setTag(cc.Node, 1)",      // the class table instead of an object
        "cc.LayerColor.changeWidth(n, 1)", // a base-class object for a derived-class method
    };
    for (const char* call : calls) {
        const std::string error = run(call);
        EXPECT_NE(error.find("invalid 'self'"), std::string::npos) << call << " -> " << error;
    }
}

TEST_F(BindingsTest, DestroyedSelfIsAScriptError) {
    auto* node = engine::Node::create();
    node->retain();
    setGlobal("n", node, "cc.Node");
    node->release();
    drainPool(); // the last reference goes: the box is emptied
    const std::string error = run("n:getTag()");
    EXPECT_NE(error.find("invalid 'self'"), std::string::npos) << error;
}

} // namespace bindings_test
