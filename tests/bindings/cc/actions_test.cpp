// Action, ease, animation and grid bindings seen from scripts: actions made
// by script run on nodes of a running scene, the director's scheduler steps
// them, and the node's state is read back through the node bindings. Also
// which form an overload set takes where the order hides another form, the
// byte and int16 wrap of fades and tints, and the count and conversion
// messages these classes raise.

#include <string>

#include <gmock/gmock.h>

#include "tests/bindings/bindings_fixture.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/sprites/Animation.h"

namespace bindings_test {
namespace {

using ::testing::HasSubstr;

// Runs script fragments against one live scene and compares what scripts read back with expected
// text. SetUp enters the scene and publishes it and a child node as the globals scene and n. A
// test then creates actions through run(), which yields an empty string on success and the error
// text otherwise, advances time with tick, and reads state as text through eval(). Case tables
// drive the stepping and error-message tests, while the others spell out their scripts. Time moves
// only when a test ticks the scheduler or steps an object by hand, so every intermediate value is
// predictable.
class ActionBindings : public BindingsTest {
protected:
    // The base fixture goes first because setGlobal and run need the script state. The ASSERT at
    // the end keeps a test body from starting without a valid n.
    void SetUp() override {
        BindingsTest::SetUp();
        scene = engine::Scene::create();
        // The fixture's own reference keeps the raw pointer valid for the whole test, whatever
        // scripts do with the scene. The release in TearDown pairs with it.
        scene->retain();
        scene->onEnter(); // children added from scripts run at once
        setGlobal("scene", scene, "cc.Scene");
        ASSERT_EQ(run("n = cc.Node:create(); scene:addChild(n)"), "");
    }
    void TearDown() override {
        // Leaving and cleaning up come before the release because the pointer may be dead after
        // it.
        scene->onExit();
        scene->cleanup(); // stops every action still running on the tree
        scene->release();
        // The cache is shared by the whole process, so an animation stored by one test would
        // otherwise be found by the next.
        engine::AnimationCache::destroyInstance();
        BindingsTest::TearDown();
    }
    // Frames of the director's scheduler; the first step of an action applies t = 0.
    void tick(int frames, float dt) {
        // Zero frames is a valid count and does nothing, which rows for instant actions rely on.
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->getScheduler()->update(dt);
    }

    engine::Scene* scene = nullptr;
};

// One row of the stepping test. Time after the first step is frames * 0.25 s, so a one-second
// action is finished at 4 frames, halfway at 2 and a quarter through at 1.
struct RunCase {
    // Pasted between the parentheses of n:runAction(...), so it has to be a single expression. It
    // may use the globals n and scene.
    const char* action;     // expression making the action run on n
    // With 0 only the first step happens, which is enough for instant actions such as Place or
    // Hide.
    int frames;             // frames of 0.25 s after the first one
    // Several values are joined with .. so that one string comparison covers them all.
    const char* expression; // read back afterwards
    const char* expected;
};

// Worked values: JumpBy makes 2 jumps in 1 s, so 0.25 s is the top of the first one, height 30,
// with x at 40 / 4 = 10. FadeTo 55 halfway is 255 - 200 / 2 = 155. Byte 300 keeps 300 - 256 = 44.
// Three frames of the 0.5 s Repeat are one and a half runs, 15. Speed 2 turns 0.25 s into 0.5 s, 4
// of 8. EaseIn gives 0.5 squared = 0.25, EaseOut the square root of 0.25 = 0.5, and the cubic out
// 1 - 0.5 cubed = 0.875.
const RunCase kRunCases[] = {
    // the Vec3 form of MoveBy is tried first: any table converts, missing keys read 0
    {"cc.MoveBy:create(1, {x = 10, y = 20})", 4,
     "n:getPosition3D().x .. ',' .. n:getPosition3D().y .. ',' .. n:getPosition3D().z", "10,20,0"},
    {"cc.MoveBy:create(1, {x = 10, y = 20})", 2, "n:getPositionX()", "5"},
    {"cc.MoveTo:create(1, {x = -8, y = 4})", 4, "n:getPositionX() .. ',' .. n:getPositionY()", "-8,4"},
    {"cc.JumpBy:create(1, {x = 40, y = 0}, 30, 2)", 1, "n:getPositionX() .. ',' .. n:getPositionY()", "10,30"},
    {"cc.JumpTo:create(1, {x = 40, y = 8}, 30, 2)", 4, "n:getPositionX() .. ',' .. n:getPositionY()", "40,8"},
    {"cc.Place:create({x = 3, y = 4})", 0, "n:getPositionX() .. ',' .. n:getPositionY()", "3,4"},
    // RotateBy: two numbers, a vector, three numbers
    {"cc.RotateBy:create(1, 90)", 4, "n:getRotationSkewX() .. ',' .. n:getRotationSkewY()", "90,90"},
    {"cc.RotateBy:create(1, {x = 0, y = 0, z = 90})", 4, "n:getRotation3D().z", "90"},
    {"cc.RotateBy:create(1, 10, 20)", 4, "n:getRotationSkewX() .. ',' .. n:getRotationSkewY()", "10,20"},
    {"cc.RotateTo:create(1, 270)", 4, "n:getRotationSkewX()", "-90"}, // the short way round
    // ScaleTo: uniform, two axes, three axes
    {"cc.ScaleTo:create(1, 2)", 4, "n:getScaleX() .. ',' .. n:getScaleY()", "2,2"},
    {"cc.ScaleTo:create(1, 2, 3)", 4, "n:getScaleX() .. ',' .. n:getScaleY()", "2,3"},
    {"cc.ScaleTo:create(1, 2, 3, 4)", 4, "n:getScaleZ()", "4"},
    {"cc.ScaleBy:create(1, 3)", 2, "n:getScaleX()", "2"},
    {"cc.SkewBy:create(1, 10, -20)", 4, "n:getSkewX() .. ',' .. n:getSkewY()", "10,-20"},
    // bytes keep their low 8 bits; tint deltas are int16 and each channel wraps
    {"cc.TintTo:create(1, 300, 0, 0)", 4, "n:getColor().r", "44"},
    {"cc.TintTo:create(1, {r = 10, g = 20, b = 30})", 4, "n:getColor().g", "20"},
    {"cc.FadeTo:create(1, 256)", 4, "n:getOpacity()", "0"},
    {"cc.FadeTo:create(1, 55)", 2, "n:getOpacity()", "155"},
    {"cc.FadeOut:create(1)", 4, "n:getOpacity()", "0"},
    // from white: 255 + (70000 as int16 = 4464) = 4719 -> 111; 255 + 150 = 405 -> 149
    {"cc.TintBy:create(1, 70000, 0, 0)", 4, "n:getColor().r", "111"},
    {"cc.TintBy:create(1, 300, 0, 0)", 2, "n:getColor().r", "149"},
    {"cc.TintBy:create(1, 300, 0, 0)", 4, "n:getColor().r", "43"},
    // visibility and removal
    {"cc.Hide:create()", 0, "n:isVisible()", "false"},
    {"cc.ToggleVisibility:create()", 0, "n:isVisible()", "false"},
    {"cc.Blink:create(1, 2)", 4, "n:isVisible()", "true"}, // restored when it stops
    {"cc.RemoveSelf:create()", 0, "n:getParent()", "nil"},
    {"cc.RemoveSelf:create(false)", 0, "n:getParent()", "nil"},
    // wrappers
    {"cc.Repeat:create(cc.MoveBy:create(0.5, {x = 10, y = 0}), 3)", 6, "n:getPositionX()", "30"},
    {"cc.Repeat:create(cc.MoveBy:create(0.5, {x = 10, y = 0}), 3)", 3, "n:getPositionX()", "15"},
    {"cc.RepeatForever:create(cc.RotateBy:create(1, 90))", 8, "n:getRotationSkewX()", "180"},
    {"cc.Speed:create(cc.MoveBy:create(1, {x = 8, y = 0}), 2)", 1, "n:getPositionX()", "4"},
    {"cc.TargetedAction:create(scene, cc.MoveBy:create(1, {x = 4, y = 0}))", 4,
     "scene:getPositionX() .. ',' .. n:getPositionX()", "4,0"},
    {"cc.DelayTime:create(1)", 4, "n:getNumberOfRunningActions()", "0"},
    {"cc.DelayTime:create(1)", 3, "n:getNumberOfRunningActions()", "1"},
    // eases run the inner action along their curve
    {"cc.EaseIn:create(cc.MoveBy:create(1, {x = 100, y = 0}), 2)", 2, "n:getPositionX()", "25"},
    {"cc.EaseOut:create(cc.MoveBy:create(1, {x = 100, y = 0}), 2)", 1, "n:getPositionX()", "50"},
    {"cc.EaseElasticIn:create(cc.MoveBy:create(1, {x = 100, y = 0}))", 4, "n:getPositionX()", "100"},
    {"cc.EaseElasticOut:create(cc.MoveBy:create(1, {x = 100, y = 0}), 0.3)", 4, "n:getPositionX()", "100"},
    {"cc.EaseBounceOut:create(cc.MoveBy:create(1, {x = 100, y = 0}))", 4, "n:getPositionX()", "100"},
    {"cc.EaseSineInOut:create(cc.MoveBy:create(1, {x = 100, y = 0}))", 2, "n:getPositionX()", "50"},
    {"cc.EaseQuadraticActionIn:create(cc.MoveBy:create(1, {x = 100, y = 0}))", 2, "n:getPositionX()", "25"},
    {"cc.EaseCubicActionOut:create(cc.MoveBy:create(1, {x = 100, y = 0}))", 2, "n:getPositionX()", "87.5"},
};

// Each row gets a fresh node, so position, colour, visibility or a lost parent cannot leak from
// one row into the next. The scene is moved back to the origin too, because the TargetedAction row
// moves it instead of n.
TEST_F(ActionBindings, ActionsStepThroughTheScheduler) {
    for (const RunCase& c : kRunCases) {
        // Names the row in a failure, since all rows share the same source lines.
        SCOPED_TRACE(c.action);
        // A script error here ends the whole test, because later rows need a working n. After a
        // RemoveSelf row n has no parent any more, so removeFromParent has to accept that as well.
        ASSERT_EQ(run("n:removeFromParent(); n = cc.Node:create(); scene:addChild(n)\n"
                      "scene:setPosition({x = 0, y = 0})\n"
                      "a = n:runAction(" +
                      std::string(c.action) + ")"),
                  "");
        // The time passed to this step does not count, so it is kept apart from the row's own
        // frames.
        tick(1, 0.25f); // the first step applies t = 0
        tick(c.frames, 0.25f);
        // EXPECT rather than ASSERT, so one wrong value does not hide the results of the remaining
        // rows.
        EXPECT_EQ(eval(c.expression), c.expected);
        // Ends what is still running, for instance RepeatForever or a row read halfway, on both
        // nodes an action may have been started on.
        ASSERT_EQ(run("n:stopAllActions(); scene:stopAllActions()"), "");
    }
}

// Follows one action up to the exact step that ends it, then shows that a node outside the running
// scene waits for resume.
TEST_F(ActionBindings, ActionsEndAtTheirDuration) {
    ASSERT_EQ(run("a = n:runAction(cc.Repeat:create(cc.MoveBy:create(0.5, {x = 1, y = 0}), 2))"), "");
    tick(1, 0.25f);
    // The duration of a Repeat is the inner one times the count: 0.5 * 2 = 1.
    EXPECT_EQ(eval("a:getDuration()"), "1");
    // Brings the elapsed time to 0.75 s, one frame short of the end.
    tick(3, 0.25f);
    EXPECT_EQ(eval("a:isDone()"), "false");
    EXPECT_EQ(eval("n:getNumberOfRunningActions()"), "1");
    // This frame reaches 1 s. The manager drops the finished action within the same step, so the
    // count is already 0 below.
    tick(1, 0.25f);
    EXPECT_EQ(eval("n:getNumberOfRunningActions()"), "0");
    // Each run of the MoveBy starts where the last one ended, so the two moves add up to 2.
    EXPECT_EQ(eval("n:getPositionX()"), "2");
    // a node outside a running scene keeps its actions paused until resumed
    ASSERT_EQ(run("m = cc.Node:create(); m:retain(); m:runAction(cc.MoveBy:create(0.5, {x = 1, y = 0}))"), "");
    // More than enough time for the 0.5 s move, so a position of 0 can only mean that it was
    // paused.
    tick(4, 0.25f);
    EXPECT_EQ(eval("m:getPositionX()"), "0");
    ASSERT_EQ(run("m:resume()"), "");
    // The first of these frames applies t = 0, the next two cover the 0.5 s, and the last is
    // spare.
    tick(4, 0.25f);
    EXPECT_EQ(eval("m:getPositionX()"), "1");
    // Pairs with the retain in the script above: m has no parent to keep it alive.
    ASSERT_EQ(run("m:release()"), "");
}

// Calls functions on the most derived classes that may be bound on a base class, and checks that
// objects handed back carry their own script type rather than the base's.
TEST_F(ActionBindings, ActionFunctionsComeThroughTheClassChain) {
    EXPECT_EQ(eval("cc.Hide:create():getDuration()"), "0");
    // clone and reverse must report the concrete class, otherwise scripts would lose access to its
    // functions.
    EXPECT_EQ(eval("tolua.type(cc.MoveBy:create(1, {x = 1}):clone())"), "cc.MoveBy");
    EXPECT_EQ(eval("tolua.type(cc.MoveBy:create(1, {x = 1}):reverse())"), "cc.MoveBy");
    EXPECT_EQ(eval("tolua.type(cc.EaseBounceIn:create(cc.DelayTime:create(1)))"), "cc.EaseBounceIn");
    // The base ease class offers no create. Reading the missing function gives nil instead of
    // raising an error.
    EXPECT_EQ(eval("cc.EaseBounce.create"), "nil");
    EXPECT_EQ(eval("cc.EaseIn:create(cc.DelayTime:create(2), 3):getRate()"), "3");
    // setTag hands back the action itself, which is what lets scripts chain calls.
    EXPECT_EQ(eval("cc.EaseIn:create(cc.DelayTime:create(2), 3):setTag(5):getTag()"), "5");
    // An ease has no duration of its own and reports the inner action's.
    EXPECT_EQ(eval("cc.EaseIn:create(cc.DelayTime:create(2), 3):getDuration()"), "2");
    EXPECT_EQ(eval("tolua.type(cc.EaseSineIn:create(cc.DelayTime:create(2)):getInnerAction())"), "cc.DelayTime");
    EXPECT_EQ(eval("cc.EaseElasticIn:create(cc.DelayTime:create(1), 0.5):getPeriod()"), "0.5");
    // The default period 0.3 is stored as a float. Read back as a double with 14 digits it shows
    // the rounding, whereas 0.5 above is exact in a float and prints plainly.
    EXPECT_EQ(eval("cc.EaseElasticIn:create(cc.DelayTime:create(1)):getPeriod()"), "0.30000001192093");
    EXPECT_EQ(eval("tolua.type(cc.CardinalSplineBy:new())"), "cc.CardinalSplineBy");
    // new() only constructs and runs no init function, so there are no points yet.
    EXPECT_EQ(eval("cc.CardinalSplineBy:new():getPoints()"), "nil");
    // the point array has no script class: only nil converts, and no points make no spline;
    // the spline's create, taking a table of points, is the hand-written one its registrar sets
    EXPECT_EQ(eval("tolua.type(cc.CatmullRomTo:create(1, {{x = 0, y = 0}, {x = 1, y = 1}}))"), "cc.CatmullRomTo");
    // A nil point array gets through the conversion, and the refusal comes as a false result
    // rather than a script error.
    EXPECT_EQ(eval("cc.CardinalSplineTo:new():initWithDuration(1, nil, 0)"), "false");
    EXPECT_EQ(eval("cc.Follow:create(n):isBoundarySet()"), "false");
    // The boundary exists only when a rectangle is passed, as the call without one shows.
    EXPECT_EQ(eval("cc.Follow:create(n, {x = 0, y = 0, width = 10, height = 10}):isBoundarySet()"), "true");
    EXPECT_EQ(eval("cc.Speed:create(cc.DelayTime:create(1), 2):getSpeed()"), "2");
    EXPECT_EQ(eval("tolua.type(cc.Repeat:create(cc.Hide:create(), 2):getInnerAction())"), "cc.Hide");
    // Comparing with == works because the same native object comes back as the same script value.
    EXPECT_EQ(eval("cc.TargetedAction:create(n, cc.Hide:create()):getForcedTarget() == n"), "true");
    // setEye accepts three numbers or one vector. This line uses the first form and the call
    // further down the second.
    ASSERT_EQ(run("cam = cc.ActionCamera:new(); cam:setEye(1, 2, 3); cam:setCenter({x = 4, y = 5, z = 6})"), "");
    // The script never set the up vector, so its y of 1 is the default.
    EXPECT_EQ(eval("cam:getEye().y .. ',' .. cam:getCenter().z .. ',' .. cam:getUp().y"), "2,6,1");
    ASSERT_EQ(run("cam:setEye({x = 7, y = 8, z = 9})"), "");
    EXPECT_EQ(eval("cam:getEye().z"), "9");
    EXPECT_EQ(eval("tolua.type(cc.OrbitCamera:create(1, 1, 0, 0, 90, 0, 0))"), "cc.OrbitCamera");
    // driven by hand, without a node: nothing to move, and no crash
    EXPECT_EQ(run("local a = cc.MoveTo:create(1, {x = 1}); a:startWithTarget(nil); a:step(0); a:step(0.5); a:stop()\n"
                  "local b = cc.TintBy:create(1, 1, 2, 3); b:update(0.5)\n"
                  "local c = cc.Repeat:create(cc.ScaleBy:create(1, 2), 2); c:startWithTarget(nil); c:update(0.75)"),
              "");
    // driven by hand on a node
    ASSERT_EQ(run("local a = cc.MoveBy:create(2, {x = 10, y = 0}); a:startWithTarget(n); a:update(0.5); a:stop()"), "");
    // update takes a fraction of the duration, not seconds: 0.5 is half of the 2 s move, 10 * 0.5
    // = 5.
    EXPECT_EQ(eval("n:getPositionX()"), "5");
}

// Uses a manager of the script's own, which moves only when the script calls update, so no tick
// appears here. The MoveBy carries tag 7 and the RotateBy none, which lets them be removed
// separately.
TEST_F(ActionBindings, ActionManagerFromScripts) {
    ASSERT_EQ(run("am = cc.ActionManager:new(); am:retain()\n"
                  "a = cc.MoveBy:create(1, {x = 8, y = 0}); a:setTag(7)\n"
                  "am:addAction(a, n, false)\n"
                  "am:addAction(cc.RotateBy:create(1, 10), n, false)"),
              "");
    EXPECT_EQ(eval("am:getNumberOfRunningActionsInTarget(n)"), "2");
    EXPECT_EQ(eval("am:getActionByTag(7, n) == a"), "true");
    EXPECT_EQ(eval("am:getActionByTag(8, n)"), "nil");
    // The update with 0 is the first step that only applies t = 0. The second brings the move to 8
    // * 0.5 = 4.
    ASSERT_EQ(run("am:update(0); am:update(0.5)"), "");
    EXPECT_EQ(eval("n:getPositionX()"), "4");
    // Time passed while paused is lost, not caught up later, so the position stays at 4.
    ASSERT_EQ(run("paused = am:pauseAllRunningActions(); am:update(0.25)"), "");
    // The returned table lists targets, not actions: n runs two actions and appears once.
    EXPECT_EQ(eval("#paused .. ',' .. tostring(paused[1] == n) .. ',' .. n:getPositionX()"), "1,true,4");
    // The table from the pause goes straight back in. Another 0.25 s makes 0.75 s in all, 8 * 0.75
    // = 6.
    ASSERT_EQ(run("am:resumeTargets(paused); am:update(0.25)"), "");
    EXPECT_EQ(eval("n:getPositionX()"), "6");
    // The same check for a single target. It is resumed at once so that the updates further down
    // take effect again.
    ASSERT_EQ(run("am:pauseTarget(n); am:update(0.25); am:resumeTarget(n)"), "");
    EXPECT_EQ(eval("n:getPositionX()"), "6");
    // Takes away the MoveBy only, leaving the RotateBy at 0.75 s of its 1 s.
    ASSERT_EQ(run("am:removeAllActionsByTag(7, n)"), "");
    EXPECT_EQ(eval("am:getNumberOfRunningActionsInTarget(n)"), "1");
    // Goes past the end, 1.25 s against a duration of 1 s. The action is clamped to its end, so
    // the rotation is exactly 10, and it is then removed.
    ASSERT_EQ(run("am:update(0.5)"), "");
    EXPECT_EQ(eval("am:getNumberOfRunningActionsInTarget(n)"), "0");
    EXPECT_EQ(eval("n:getRotationSkewX()"), "10");
    ASSERT_EQ(run("am:addAction(cc.DelayTime:create(1), n, false); am:removeAllActionsFromTarget(n)"), "");
    EXPECT_EQ(eval("am:getNumberOfRunningActionsInTarget(n)"), "0");
    // nil is no target: nothing is added
    ASSERT_EQ(run("am:addAction(cc.DelayTime:create(1), nil, false)"), "");
    // Pairs with the retain made when the script created the manager.
    ASSERT_EQ(run("am:release()"), "");
}

// A script expression that must fail, and the text its error must end with.
struct MessageCase {
    const char* call;
    const char* message;
};

// A count message also appears when the count is right but no form accepts the types, hence texts
// like "2, was expecting 2". Messages carry the native names: addAnimations reports
// addAnimationsWithFile, and initWithSize on a Grid3D reports cc.GridBase. The trailing spaces and
// newlines differ between functions and are part of the comparison.
const MessageCase kMessageCases[] = {
    {"cc.MoveTo:create(1, 5)", "cc.MoveTo:create has wrong number of arguments: 2, was expecting 2"},
    {"cc.ScaleTo:create(1, 2, 3, 4, 5)", "cc.ScaleTo:create has wrong number of arguments: 5, was expecting 4"},
    {"cc.TintTo:create(1, 2, 3)", "cc.TintTo:create has wrong number of arguments: 3, was expecting 4"},
    {"cc.RotateBy:create(1, 'x')", "cc.RotateBy:create has wrong number of arguments: 2, was expecting 2"},
    {"cc.RemoveSelf:create(1, 2)", "cc.RemoveSelf:create has wrong number of arguments: 2, was expecting 0\n "},
    {"cc.Follow:create(n, 5)", "invalid arguments in function 'lua_engine_Follow_create'"},
    {"cc.Follow:create()", "cc.Follow:create has wrong number of arguments: 0, was expecting 1\n "},
    {"cc.EaseElasticIn:create(cc.DelayTime:create(1), 'x')",
     "cc.EaseElasticIn:create has wrong number of arguments: 2, was expecting 2"},
    {"cc.EaseIn:create(cc.DelayTime:create(1))",
     "cc.EaseIn:create has wrong number of arguments: 1, was expecting 2\n "},
    {"cc.ActionCamera:new():setEye(1, 2)",
     "cc.ActionCamera:setEye has wrong number of arguments: 2, was expecting 1 \n"},
    {"cc.ActionManager:new(1)", "cc.ActionManager:ActionManager has wrong number of arguments: 1, was expecting 0 \n"},
    {"cc.DelayTime:create(1):setTag('x')", "invalid arguments in function 'lua_engine_Action_setTag'"},
    {"cc.Animation:create({})", "cc.Animation:create has wrong number of arguments: 1, was expecting 0"},
    {"cc.Animation:create({}, 'x')", "cc.Animation:create has wrong number of arguments: 2, was expecting 0"},
    {"cc.Animation:createWithSpriteFrames({}, 'x')",
     "invalid arguments in function 'lua_engine_Animation_createWithSpriteFrames'"},
    {"cc.AnimationCache:getInstance():addAnimations()",
     "cc.AnimationCache:addAnimationsWithFile has wrong number of arguments: 0, was expecting 1 \n"},
    {"cc.AnimationCache:getInstance():addAnimations({})",
     "invalid arguments in function 'lua_engine_AnimationCache_addAnimationsWithFile'"},
    {"cc.AnimationFrame:create(nil, 1)",
     "cc.AnimationFrame:create has wrong number of arguments: 2, was expecting 3\n "},
    {"cc.Grid3D:create({width = 2, height = 2}, nil)",
     "cc.Grid3D:create has wrong number of arguments: 2, was expecting 3"},
    {"cc.Grid3D:create({width = 2, height = 2}):initWithSize({width = 2, height = 2}, nil)",
     "cc.GridBase:initWithSize has wrong number of arguments: 2, was expecting 3 \n"},
    {"cc.TurnOffTiles:create(1, 5)", "cc.TurnOffTiles:create has wrong number of arguments: 2, was expecting 2"},
    {"cc.Waves3D:create(1, {width = 2, height = 2}, 'x', 1)",
     "invalid arguments in function 'lua_engine_Waves3D_create'"},
};

TEST_F(ActionBindings, CountAndConversionMessages) {
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.call);
        // An expression alone is not a Lua statement, so it is assigned to a local. If the call
        // succeeded, the error would be empty and could not end with the message.
        std::string error = run(std::string("local r = ") + c.call);
        // luaL_error prefixes the position; the message itself ends the text.
        EXPECT_THAT(error, ::testing::EndsWith(c.message));
    }
}

// Covers frames and their user data, the defaults of the create forms, the cache, and finally
// playing the animation. f1 lasts 2 delay units and f2 lasts 1, and both have nil as their sprite
// frame.
TEST_F(ActionBindings, AnimationsFromScripts) {
    ASSERT_EQ(run("f1 = cc.AnimationFrame:create(nil, 2, {name = 'first', n = 3})\n"
                  "f2 = cc.AnimationFrame:create(nil, 1, {})\n"
                  "anim = cc.Animation:create({f1, f2}, 0.1)"),
              "");
    // The loop count was left out when anim was created and defaults to 1.
    EXPECT_EQ(eval("anim:getLoops()"), "1");
    // The sum of the frames' units, 2 + 1. At 0.1 s a unit that gives the 0.3 s checked next.
    EXPECT_EQ(eval("anim:getTotalDelayUnits()"), "3");
    // Rounded to two digits because 0.1 has no exact binary value.
    EXPECT_EQ(eval("string.format('%.2f', anim:getDuration())"), "0.30");
    // The frames come back as a table counted from 1, in the order given, holding the same objects
    // and not copies.
    EXPECT_EQ(eval("anim:getFrames()[1] == f1 and anim:getFrames()[2] == f2 and #anim:getFrames() == 2"), "true");
    // The user data table makes the trip into native values and back. The number 3 still prints
    // without a decimal point.
    EXPECT_EQ(eval("f1:getUserInfo().name .. f1:getUserInfo().n"), "first3");
    ASSERT_EQ(run("f2:setUserInfo({k = 'v', x = 1.5})"), "");
    EXPECT_EQ(eval("f2:getUserInfo().k .. f2:getUserInfo().x"), "v1.5");
    EXPECT_EQ(eval("cc.Animation:create({f1}, 0.1, 4):getLoops()"), "4");
    EXPECT_EQ(eval("#cc.Animation:create():getFrames()"), "0");
    // Without a delay argument the delay per unit is 0, while the loop count still defaults to 1.
    EXPECT_EQ(eval("cc.Animation:createWithSpriteFrames({}):getDelayPerUnit()"), "0");
    EXPECT_EQ(eval("cc.Animation:createWithSpriteFrames({}):getLoops()"), "1");
    EXPECT_EQ(eval("anim:clone():getTotalDelayUnits()"), "3");

    // the shared cache and a separate one
    ASSERT_EQ(run("cache = cc.AnimationCache:getInstance(); cache:addAnimation(anim, 'walk')"), "");
    EXPECT_EQ(eval("cc.AnimationCache:getInstance():getAnimation('walk') == anim"), "true");
    EXPECT_EQ(eval("cc.AnimationCache:getInstance():getAnimation('run')"), "nil");
    // new() makes a cache of its own, which does not see what the shared one holds.
    EXPECT_EQ(eval("cc.AnimationCache:new() ~= cache"), "true");
    EXPECT_EQ(eval("cc.AnimationCache:new():getAnimation('walk')"), "nil");
    ASSERT_EQ(run("cache:removeAnimation('walk')"), "");
    EXPECT_EQ(eval("cache:getAnimation('walk')"), "nil");
    // The call gives back the class table it was called on. The global cache is not used after
    // this, since its object is gone. TearDown destroys the instance again, so doing that twice
    // has to be harmless.
    EXPECT_EQ(eval("cc.AnimationCache:destroyInstance() == cc.AnimationCache"), "true");

    // Animate shows the frames in turn: first at 0, the second after two thirds
    ASSERT_EQ(run("animate = cc.Animate:create(anim); n:runAction(animate)"), "");
    // Compared with a lower bound because the 0.3 s are not exact.
    EXPECT_EQ(eval("animate:getDuration() > 0.29 and animate:getAnimation() == anim"), "true");
    // Applies t = 0. The three frames below add up to the 0.3 s, after which the action is gone.
    tick(1, 0.1f);
    EXPECT_EQ(eval("n:getNumberOfRunningActions()"), "1");
    tick(3, 0.1f);
    EXPECT_EQ(eval("n:getNumberOfRunningActions()"), "0");
}

// Creates grids and grid actions in their different forms, reads values back, and then runs an
// effect on a grid node in the scene.
TEST_F(ActionBindings, GridsAndGridActionsFromScripts) {
    EXPECT_EQ(eval("tolua.type(cc.Grid3D:create({width = 2, height = 3}))"), "cc.Grid3D");
    // create takes either the size alone or all three arguments, with nil allowed as the second.
    // The two-argument call is one of the error cases above.
    EXPECT_EQ(eval("tolua.type(cc.Grid3D:create({width = 2, height = 3}, nil, false))"), "cc.Grid3D");
    EXPECT_EQ(eval("tolua.type(cc.TiledGrid3D:new())"), "cc.TiledGrid3D");
    EXPECT_EQ(eval("cc.Grid3D:create({width = 2, height = 3}):getGridSize().height"), "3");
    ASSERT_EQ(run("g = cc.GridBase:create({width = 4, height = 4}); g:setStep({x = 2, y = 5}); g:setReuseGrid(3)"), "");
    // The grid starts inactive: neither creating it nor setting its step and reuse count switches
    // it on.
    EXPECT_EQ(eval("g:getStep().y .. ',' .. g:getReuseGrid() .. ',' .. tostring(g:isActive())"), "5,3,false");
    EXPECT_EQ(eval("g:initWithSize({width = 1, height = 1})"), "true");
    EXPECT_EQ(eval("tolua.type(cc.TurnOffTiles:create(1, {width = 2, height = 2}))"), "cc.TurnOffTiles");
    EXPECT_EQ(eval("tolua.type(cc.TurnOffTiles:create(1, {width = 2, height = 2}, 7))"), "cc.TurnOffTiles");
    // setAmplitudeRate hands back the action, so the getter can be chained to it.
    EXPECT_EQ(
        eval("cc.Waves:create(1, {width = 2, height = 2}, 2, 5, true, false):setAmplitudeRate(0.5):getAmplitudeRate()"),
        "0.5");
    // The value 0.7 held in a float, printed with 14 digits.
    EXPECT_EQ(eval("cc.Lens3D:create(1, {width = 2, height = 2}, {x = 1, y = 2}, 3):getLensEffect()"),
              "0.69999998807907");
    EXPECT_EQ(eval("cc.ShuffleTiles:create(1, {width = 2, height = 2}, 3):getDelta({width = 0, height = 0}).width"),
              "0");
    EXPECT_EQ(eval("cc.FadeOutTRTiles:create(1, {width = 2, height = 2}):testFunc({width = 1, height = 1}, 0)"), "1");
    EXPECT_EQ(eval("cc.FadeOutBLTiles:create(1, {width = 2, height = 2}):testFunc({width = 1, height = 1}, 0)"), "64");
    // Checks only that the function can be reached from this class, without calling it.
    EXPECT_EQ(eval("type(cc.FadeOutBLTiles:create(1, {width = 2, height = 2}).turnOnTile)"), "function");

    // an effect on a grid node puts its grid there, active
    ASSERT_EQ(run("ng = cc.NodeGrid:create(); scene:addChild(ng)\n"
                  "ng:runAction(cc.Waves3D:create(1, {width = 3, height = 2}, 1, 10))"),
              "");
    // The first step starts the effect, and starting it is what gives the node its grid.
    tick(2, 0.25f);
    // The width of 3 comes from the size passed to Waves3D, so this is the effect's own grid.
    EXPECT_EQ(eval("tolua.type(ng:getGrid()) .. ',' .. ng:getGrid():getGridSize().width .. ',' .. "
                   "tostring(ng:getGrid():isActive())"),
              "cc.Grid3D,3,true");
    ASSERT_EQ(run("ng:runAction(cc.StopGrid:create())"), "");
    // One step is enough because StopGrid is an instant action.
    tick(1, 0.25f);
    // Stopping switches the grid off but leaves it on the node, so getGrid still returns an
    // object.
    EXPECT_EQ(eval("ng:getGrid():isActive()"), "false");
}

} // namespace
} // namespace bindings_test
