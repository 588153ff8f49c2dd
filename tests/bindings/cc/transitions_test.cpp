// Transition bindings seen from scripts: which create form is taken and
// what reaches the engine, the scene argument's class, the ease interface
// reached only through the concrete classes, and a scene switch with a
// transition driven from a script.

#include <string>

#include <gmock/gmock.h>

#include "tests/bindings/bindings_fixture.h"
#include "engine/base/Director.h"
#include "engine/transitions/Transition.h"
#include "scripting/tolua/tolua.h"

namespace bindings_test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

// Calls the scene transition bindings from Lua and checks both what the script sees and what
// arrives in the engine objects. Most checks evaluate an expression and compare its text; where a
// getter is read on the C++ side, global() fetches the object behind a script global. The last
// test drives a real scene switch by stepping the director's main loop by hand. Since the director
// holds the running scene, it is destroyed before and after each test so that no scene carries
// over.
class TransitionBindings : public BindingsTest {
protected:
    void SetUp() override {
        // This comes before the base set-up, so that whatever the base class sets up meets a new
        // director, not one that still holds an earlier test's scenes.
        engine::Director::destroyInstance();
        BindingsTest::SetUp();
        // The global s is the target scene that the create calls in the first three tests share.
        ASSERT_EQ(run("s = cc.Scene:create()"), "");
    }
    void TearDown() override {
        BindingsTest::TearDown();
        // The base class is torn down first, while the director still exists.
        engine::Director::destroyInstance();
    }
    // Returns the object behind a script global, or null when the global isn't userdata. The value
    // is popped again, so the stack keeps its height. The cast is unchecked: the caller must name
    // the class the object really has. Fetch it anew after the script assigns the global again,
    // since the old pointer then belongs to an object the script has let go.
    template <class T>
    T* global(const char* name) {
        lua_getglobal(L, name);
        void* object = lua_isuserdata(L, -1) ? tolua_tousertype(L, -1, nullptr) : nullptr;
        lua_pop(L, 1);
        return static_cast<T*>(object);
    }
};

struct Case {
    const char* code;
    const char* expected; // tostring() of the expression, or the end of the error
};

TEST_F(TransitionBindings, CreateFormsAndTheirErrors) {
    // Through pcall the class must be passed by hand as self. The wording shows how a form is
    // chosen: a plain node in place of a scene gives an invalid-arguments error, while 'up' as
    // orientation matches no form and ends in the count message, even though three arguments were
    // given.
    const Case cases[] = {
        {"tolua.type(cc.TransitionCrossFade:create(1, s))", "cc.TransitionCrossFade"},
        {"tolua.type(cc.TransitionScene:create(1, s))", "cc.TransitionScene"},
        {"cc.TransitionScene:create(1, nil)", "nil"},
        {"select(2, pcall(cc.TransitionScene.create, cc.TransitionScene, 1, s, 3))",
         "cc.TransitionScene:create has wrong number of arguments: 3, was expecting 2\n "},
        {"select(2, pcall(cc.TransitionCrossFade.create, cc.TransitionCrossFade, 1, cc.Node:create()))",
         "invalid arguments in function 'lua_engine_TransitionCrossFade_create'"},
        {"select(2, pcall(cc.TransitionFlipX.create, cc.TransitionFlipX, 1, s, 'up'))",
         "cc.TransitionFlipX:create has wrong number of arguments: 3, was expecting 3"},
        {"select(2, pcall(cc.TransitionFade.create, cc.TransitionFade, 1))",
         "cc.TransitionFade:create has wrong number of arguments: 1, was expecting 3"},
        {"select(2, pcall(cc.TransitionPageTurn.create, cc.TransitionPageTurn, 1, s))",
         "cc.TransitionPageTurn:create has wrong number of arguments: 2, was expecting 3\n "},
        {"select(2, pcall(cc.TransitionSceneOriented.create, cc.TransitionSceneOriented, 1, s))",
         "cc.TransitionSceneOriented:create has wrong number of arguments: 2, was expecting 3\n "},
        {"tolua.type(cc.TransitionProgressOutIn:create(0.5, s))", "cc.TransitionProgressOutIn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The comparison is exact, so line ends and spaces at the end of a message matter.
        EXPECT_EQ(eval(c.code), c.expected);
    }
}

TEST_F(TransitionBindings, FadeColourAndOrientationReachTheEngine) {
    // The colour table has only r; the missing g and b arrive as 0.
    ASSERT_EQ(run("t = cc.TransitionFade:create(2, s, {r = 255})"), "");
    auto* fade = global<engine::TransitionFade>("t");
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 2.0f);
    EXPECT_EQ(fade->getFadeColor().r, 255);
    EXPECT_EQ(fade->getFadeColor().g, 0);
    EXPECT_EQ(fade->getFadeColor().b, 0);
    ASSERT_EQ(run("t = cc.TransitionFade:create(2, s)"), "");
    // t now names another transition, so the pointer is fetched again. Without a colour argument,
    // red is 0.
    EXPECT_EQ(global<engine::TransitionFade>("t")->getFadeColor().r, 0);

    ASSERT_EQ(run("t = cc.TransitionPageTurn:create(1, s, true)"), "");
    EXPECT_TRUE(global<engine::TransitionPageTurn>("t")->isBackwards());
    // Initialising the same object a second time overwrites its direction, from backwards to
    // forwards.
    EXPECT_EQ(eval("t:initWithDuration(1, cc.Scene:create(), false)"), "true");
    EXPECT_FALSE(global<engine::TransitionPageTurn>("t")->isBackwards());
}

TEST_F(TransitionBindings, InnerActionsAndTheEaseInterface) {
    // Rows with easeActionWithAction pass a plain delay and look at the class that comes back: an
    // ease action around it, or for TransitionTurnOffTiles still a DelayTime. A nil action gives
    // nil.
    const Case cases[] = {
        // a derived class answers to its base's functions
        {"tolua.type(cc.TransitionMoveInB:create(1, s):action())", "cc.MoveTo"},
        {"tolua.type(cc.TransitionSlideInR:create(1, s):action())", "cc.MoveBy"},
        {"tolua.type(cc.TransitionSplitRows:create(1, s):action())", "cc.SplitRows"},
        {"tolua.type(cc.TransitionFadeUp:create(1, s):actionWithSize({width = 4, height = 3}))", "cc.FadeOutUpTiles"},
        {"tolua.type(cc.TransitionPageTurn:create(1, s, false):actionWithSize({width = 4, height = 3}))",
         "cc.PageTurn3D"},
        {"tolua.type(cc.TransitionMoveInB:create(1, s):easeActionWithAction(cc.DelayTime:create(1)))", "cc.EaseOut"},
        {"tolua.type(cc.TransitionSplitCols:create(1, s):easeActionWithAction(cc.DelayTime:create(1)))",
         "cc.EaseInOut"},
        {"tolua.type(cc.TransitionTurnOffTiles:create(1, s):easeActionWithAction(cc.DelayTime:create(1)))",
         "cc.DelayTime"},
        {"cc.TransitionShrinkGrow:create(1, s):easeActionWithAction(nil)", "nil"},
        // the interface's own function takes no self at all
        {"select(2, pcall(cc.TransitionEaseScene.easeActionWithAction, cc.TransitionMoveInL:create(1, s), "
         "cc.DelayTime:create(1)))",
         "TransitionEaseScene:easeActionWithAction"},
        {"select(2, pcall(cc.TransitionEaseScene.easeActionWithAction, tolua.cast(cc.TransitionMoveInL:create(1, s), "
         "'cc.TransitionEaseScene'), cc.DelayTime:create(1)))",
         "TransitionEaseScene:easeActionWithAction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A substring is enough here, because the error rows give only the function's name and not
        // the whole message.
        EXPECT_THAT(eval(c.code), HasSubstr(c.expected));
    }
}

TEST_F(TransitionBindings, ReplaceSceneWithATransitionFromAScript) {
    auto* director = engine::Director::getInstance();
    ASSERT_EQ(run("d = cc.Director:getInstance(); a = cc.Scene:create(); d:runWithScene(a)"), "");
    // runWithScene takes effect in the main loop, so one step of zero length makes a the running
    // scene without moving time on.
    director->mainLoop(0.0f);
    ASSERT_EQ(run("b = cc.Scene:create(); t = cc.TransitionMoveInL:create(0.5, b); d:replaceScene(t)"), "");
    director->mainLoop(0.0f);
    EXPECT_EQ(eval("d:getRunningScene() == t"), "true");
    // While the transition is the running scene, both the old and the new scene are running as
    // well.
    EXPECT_EQ(eval("b:isRunning() and a:isRunning()"), "true");
    // The transition lasts 0.5 seconds and each step adds 0.1, so 20 steps leave ample room. The
    // limit keeps a transition that never finishes from looping forever.
    for (int frame = 0; frame < 20 && eval("d:getRunningScene() == b") != "true"; ++frame)
        director->mainLoop(0.1f);
    // The loop may also have ended at its limit, so the outcome is checked again.
    EXPECT_EQ(eval("d:getRunningScene() == b"), "true");
    EXPECT_EQ(eval("b:isRunning()"), "true");
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
} // namespace bindings_test
