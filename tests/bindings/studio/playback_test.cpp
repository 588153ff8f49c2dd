// Armatures, timelines and UI actions driven from scripts and stepped by the
// scheduler: handlers get events in order with their arguments, replaced
// handlers fall silent and are freed with their wrapper, async progress comes
// only at later frames, timeline callbacks own their ids; plus the generated
// functions' forms, defaults, wraps and messages.

#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "engine/studio/armature/ArmatureDataManager.h"
#include "engine/studio/action/ActionManagerEx.h"
#include "engine/studio/timeline/ActionTimelineCache.h"
#include "tests/bindings/studio/studio_fixture.h"

namespace manual_test {
namespace {

// Loads an armature and a timeline from JSON test data, drives them with Lua snippets and moves
// time forward in fixed ticks. Script handlers built with recorder add text to a log for each
// call, and takeCalls hands that log over and starts it afresh, so the compared strings fix both
// order and arguments. Handler lifetimes are tested as differences from a handlerCount taken
// beforehand. Globals such as a, anim and action carry objects from one snippet to the next. A
// table of one-expression cases at the end reuses the same armature.
class StudioPlayback : public StudioScript {
protected:
    void SetUp() override {
        StudioScript::SetUp();
        setString("armFile", VARNOKT_SOURCE_DIR "/tests/data/studio/arm.json");
        setString("timelineFile", VARNOKT_SOURCE_DIR "/tests/data/studio/timeline.json");
    }
    // The order matters: script references go first, then drain lets pending releases happen, then
    // the singletons are destroyed so that loaded armatures, actions and cached timelines do not
    // reach the next test. The base TearDown still runs scripts, so it comes last.
    void TearDown() override {
        run("anim = nil; action = nil; bone = nil; f = nil; m = nil; tl = nil; copy = nil; obj = nil; "
            "collectgarbage()");
        drain();
        engine::studio::ArmatureDataManager::destroyInstance();
        engine::studio::ActionManagerEx::destroyInstance();
        engine::studio::timeline::ActionTimelineCache::destroyInstance();
        StudioScript::TearDown();
    }
    // Steps one tick at a time instead of adding up the time, so events that fall on different
    // frames come out in order. With the default dt, frames(16) covers 16/60 of a second.
    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            tick(dt);
    }
    // Returns the error text of the snippet, empty on success. The file must be loaded before
    // create("arm"), which looks the skeleton up by name. a and anim have to be global because
    // later snippets use them, and the armature joins the scene so that ticks reach it.
    std::string armature() {
        return run(R"(
            ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(armFile)
            a = ccs.Armature:create("arm")
            scene:addChild(a)
            anim = a:getAnimation()
        )");
    }
};

// The movement handler gets the armature, an event type and the movement name: type 0 arrives at
// the start, 2 when wave comes round, 1 when once has finished. Both handlers go in before play,
// so the start event cannot be missed.
TEST_F(StudioPlayback, ArmatureEventsReachHandlersInOrderWithTheirArguments) {
    ASSERT_EQ(armature(), "");
    ASSERT_EQ(run(R"(
        anim:setMovementEventCallFunc(recorder('move'))
        anim:setFrameEventCallFunc(recorder('frame'))
        anim:play("wave")
    )"),
              "");
    // Sixteen ticks make one full pass of 10 frames plus 6 of the next, so the event on frame 5
    // fires twice, with the loop event in between.
    frames(16);
    EXPECT_EQ(takeCalls(), "move(ccs.Armature,0,wave)frame(ccs.Bone,snap,5,5)move(ccs.Armature,2,wave)"
                           "frame(ccs.Bone,snap,5,5)");
    // Frame 6 of the second pass: the upper arm has turned 54 degrees.
    const double c = std::cos(54.0 * M_PI / 180.0), s = std::sin(54.0 * M_PI / 180.0);
    char expected[64];
    // The hand sits at x = 30 + 5 * 0.5878 = 32.939 and y = 5 * 0.8090 = 4.045. Rounding both
    // sides to three decimals hides the difference between float and double.
    std::snprintf(expected, sizeof expected, "%.3f %.3f", 30 + 5 * c, 5 * s);
    // Lua tables count from 1, so entries 13 and 14 are the x and y translation of the
    // column-major 4x4 matrix.
    EXPECT_EQ(eval("string.format('%.3f %.3f', a:getBone('hand'):getNodeToArmatureTransform()[13], "
                   "a:getBone('hand'):getNodeToArmatureTransform()[14])"),
              expected);
    ASSERT_EQ(run("anim:play('once')"), "");
    frames(5);
    EXPECT_EQ(takeCalls(), "move(ccs.Armature,0,once)move(ccs.Armature,1,once)");
}

// Counts are compared with the value taken after armature(), so whatever is registered by then
// does not matter. Replacing a handler must release the earlier one, and removing the armature
// must release the rest.
TEST_F(StudioPlayback, AReplacedArmatureHandlerFallsSilentAndIsFreedWithItsWrapper) {
    ASSERT_EQ(armature(), "");
    const int before = handlerCount();
    ASSERT_EQ(run("anim:setMovementEventCallFunc(recorder('first'))"), "");
    ASSERT_EQ(run("anim:setMovementEventCallFunc(recorder('second'))"), "");
    drain(); // the first wrapper's last holder was the replaced callable
    EXPECT_EQ(handlerCount(), before + 1);
    ASSERT_EQ(run("anim:setFrameEventCallFunc(5); anim:play('wave')"), ""); // a number: installed, silent
    // Six frames pass the snap event on frame 5, so the number installed as frame handler is
    // really put to the test.
    frames(6);
    EXPECT_EQ(takeCalls(), "second(ccs.Armature,0,wave)");
    // The scene, a and anim can each keep the animation alive, so all three let go before the
    // collector and drain run.
    ASSERT_EQ(run("a:removeFromParent(); a = nil; anim = nil; collectgarbage()"), "");
    drain();
    EXPECT_EQ(handlerCount(), before); // both wrappers went with the animation
}

TEST_F(StudioPlayback, AsyncLoadingReportsProgressOnlyAtLaterFrames) {
    // Two requests are queued together, and each handler hears the share done so far: 1/2 = 0.5
    // for the first, 2/2 = 1 for the second. The second request uses the longer form with image,
    // plist and config file.
    ASSERT_EQ(run(R"(
        m = ccs.ArmatureDataManager:getInstance()
        m:addArmatureFileInfoAsync(armFile, recorder('p'))
        m:addArmatureFileInfoAsync('x.png', 'x.plist', 'missing.json', recorder('q'))
    )"),
              "");
    // The empty log shows that no handler runs inside the requesting call itself.
    EXPECT_EQ(takeCalls(), "");
    frames(3);
    EXPECT_EQ(takeCalls(), "p(0.5)q(1)");
    EXPECT_EQ(eval("tolua.type(m:getArmatureData('arm'))"), "ccs.ArmatureData");
    // The handler counts as an argument, so the forms used above have 2 and 4 of them; 3 fits
    // neither, and the message names the shorter one.
    EXPECT_THAT(run("m:addArmatureFileInfoAsync('a', 'b', function() end)"),
                ::testing::HasSubstr("'addArmatureFileInfoAsync' function of ArmatureDataManager has wrong number of "
                                     "arguments: 3, was expecting 2"));
    EXPECT_THAT(run("m:addArmatureFileInfoAsync({}, function() end)"), ::testing::HasSubstr("not a file path"));
}

TEST_F(StudioPlayback, TimelineCallbacksGetTheFrameUnderItsClassAndOwnTheirIds) {
    // Each child carries its number in an ActionTimelineData, which is how timelines find their
    // nodes, so the tree is built before runAction.
    ASSERT_EQ(run(R"(
        root = cc.Node:create()
        for tag = 1, 4 do
            local n = cc.Node:create()
            n:setUserObject(ccs.ActionTimelineData:create(tag))
            root:addChild(n)
        end
        scene:addChild(root)
        action = cc.CSLoader:createTimeline(timelineFile)
        root:runAction(action)
    )"),
              "");
    const int before = handlerCount();
    ASSERT_EQ(run("action:setFrameEventCallFunc(recorder('old'))"), "");
    // This handler is written out because it calls getEvent, which also shows that the frame
    // arrives as an EventFrame and not as its base class. Play starts at 0 without looping, so the
    // last-frame callback comes once.
    ASSERT_EQ(run(R"(
        action:setFrameEventCallFunc(function(frame) calls = calls .. 'ev(' .. tolua.type(frame) .. ',' .. frame:getEvent() .. ')' end)
        action:setLastFrameCallFunc(recorder('last'))
        action:gotoFrameAndPlay(0, false)
    )"),
              "");
    // No drain is needed here, unlike with the armature handlers: the old id goes at the moment of
    // replacement.
    EXPECT_EQ(handlerCount(), before + 2); // the replaced handler was freed
    frames(25);
    EXPECT_EQ(takeCalls(), "ev(ccs.EventFrame,ping)ev(ccs.EventFrame,pong)last()");
    ASSERT_EQ(run("copy = action:clone()"), "");
    EXPECT_EQ(handlerCount(), before + 4); // a clone registers its own
    ASSERT_EQ(run("action:clearFrameEventCallFunc(); action:clearLastFrameCallFunc()"), "");
    // The original's two callbacks are gone and the clone's two remain, so neither action gives up
    // the ids of the other.
    EXPECT_EQ(handlerCount(), before + 2);
    EXPECT_EQ(eval("tolua.type(action:getTimelines()[1]:getFrames()[1])"), "ccs.PositionFrame");
    EXPECT_EQ(eval("ccs.ActionTimelineCache:getInstance() == ccs.ActionTimelineCache:getInstance()"), "true");
    ASSERT_EQ(run("root:removeFromParent(); root = nil; action = nil; copy = nil; collectgarbage()"), "");
    drain();
    EXPECT_EQ(handlerCount(), before);
}

// Fields are converted one by one: a numeric string becomes a number, a missing name reads as
// empty, a missing index as 0, and -2.9 is cut towards zero to -2, not rounded down to -3. The
// last table has no fields of its own; its values come through __index, which a raw read would
// miss.
TEST_F(StudioPlayback, AnimationInfosCrossAsTables) {
    ASSERT_EQ(run(R"(
        tl = ccs.ActionTimeline:create()
        tl:addAnimationInfo({startIndex = '7'})
        tl:addAnimationInfo({name = 'b', startIndex = -2.9, endIndex = 12})
        tl:addAnimationInfo(setmetatable({}, {__index = {name = 'c', endIndex = 3}}))
    )"),
              "");
    EXPECT_EQ(eval("describe({tl:getAnimationInfo('').name, tl:getAnimationInfo('').startIndex, "
                   "tl:getAnimationInfo('').endIndex})"),
              "{,7,0}");
    EXPECT_EQ(eval("tl:getAnimationInfo('b').startIndex"), "-2");
    EXPECT_EQ(eval("tl:getAnimationInfo('c').endIndex"), "3");
    EXPECT_EQ(eval("tl:getAnimationInfo('none').name"), ""); // an empty info, the field present
    EXPECT_THAT(
        run("tl:addAnimationInfo('x')"),
        ::testing::HasSubstr("invalid arguments in function 'lua_engine_studio_ActionTimeline_addAnimationInfo'"));
}

TEST_F(StudioPlayback, UIActionsFromAWidgetFileMoveTheWidget) {
    setString("panelFile", write("panel.json", R"({"format": "varnokt-editor", "version": 1, "kind": "widget",
        "root": {"class": "Layout", "children": [{"class": "Button", "name": "ok", "actionTag": 5}]},
        "actions": [{"name": "slide", "unitTime": 0.1, "nodes": [{"actionTag": 5, "frames": [
            {"type": "move", "frame": 0, "x": 0, "y": 0}, {"type": "move", "frame": 5, "x": 40, "y": 10}]}]}]})"));
    // The action is found under the bare file name, panel.json, although the reader was given the
    // full path.
    ASSERT_EQ(run(R"(
        w = ccs.GUIReader:getInstance():widgetFromJsonFile(panelFile)
        scene:addChild(w)
        obj = ccs.ActionManagerEx:getInstance():playActionByName('panel.json', 'slide', cc.CallFunc:create(recorder('done')))
    )"),
              "");
    EXPECT_EQ(eval("tolua.type(obj)"), "ccs.ActionObject");
    frames(40, 0.02f);
    EXPECT_EQ(eval("w:getChildByName('ok'):getPositionX()"), "40");
    EXPECT_EQ(eval("w:getChildByName('ok'):getPositionY()"), "10");
    EXPECT_THAT(takeCalls(), ::testing::StartsWith("done("));
    EXPECT_EQ(eval("obj:isPlaying()"), "false");
    EXPECT_EQ(eval("ccs.ActionManagerEx:getInstance():getActionByName('panel.json', 'other')"), "nil");
}

struct ScriptCase {
    // Becomes the last part of the test name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Runs after the armature is loaded, so it may use a and anim; it may also be empty.
    const char* setup;
    const char* expression; // evaluated after setup; a leading '!' expects an error containing the rest
    const char* expected;
};

// Numbers wrap to the width of the engine field: 300 in one byte is 300 - 256 = 44, -1 is 255, and
// -1 in 32 unsigned bits is 4294967295. A call with a dot leaves out self, so the argument count
// comes to -1. In the flag row the setter returns nothing, so "or" goes on to the getter; nil
// gives false, while 0 and an empty string are true in Lua.
const ScriptCase kCases[] = {
    {"ArmatureCreateForms", "",
     "tolua.type(ccs.Armature:create()) .. tolua.type(ccs.Armature:create('arm')) .. "
     "tostring(ccs.Armature:create('none'))",
     "ccs.Armatureccs.Armaturenil"},
    {"ArmatureCreateThreeArguments", "", "!ccs.Armature:create('a', nil, 3)",
     "ccs.Armature:create has wrong number of arguments: 3, was expecting 2"},
    {"ArmatureCreateTable", "", "!ccs.Armature:create({})",
     "ccs.Armature:create has wrong number of arguments: 1, was expecting 2"},
    {"PlayWithoutName", "", "!anim:play()",
     "ccs.ArmatureAnimation:play has wrong number of arguments: 0, was expecting 1 \n"},
    {"PlayNameAndDurationTo", "anim:play('wave', 10)", "anim:getCurrentMovementID()", "wave"},
    {"PlayWithNames", "anim:playWithNames({'once', 'wave'}, 5, false)", "anim:getCurrentMovementID()", "once"},
    {"BoneDic", "",
     "(function() local n = 0 for k, v in pairs(a:getBoneDic()) do n = n + 1 assert(tolua.type(v) == 'ccs.Bone') end "
     "return n end)()",
     "3"},
    {"BoneRemoveFromParentNeedsTheFlag", "", "!a:getBone('hand'):removeFromParent()",
     "ccs.Bone:removeFromParent has wrong number of arguments: 0, was expecting 1"},
    {"SetParentBoneNilClears", "bone = a:getBone('hand'); bone:setParentBone(nil)", "bone:getParentBone()", "nil"},
    {"SetParentBonePlainNode", "", "!a:getBone('hand'):setParentBone(cc.Node:create())",
     "invalid arguments in function 'lua_engine_studio_Bone_setParentBone'"},
    {"AddBoneNil", "", "!a:addBone(nil, '')", "invalid arguments in function 'lua_engine_studio_Armature_addBone'"},
    {"ContainPointForms", "",
     "describe({a:getBone('upper'):getDisplayManager():containPoint(31, 1), "
     "a:getBone('upper'):getDisplayManager():containPoint({x = 31, y = 1})})",
     "{false,false}"},
    {"ContainPointStrings", "", "!a:getBone('upper'):getDisplayManager():containPoint('a', 'b')",
     "ccs.DisplayManager:containPoint has wrong number of arguments: 2, was expecting 1"},
    {"DecorativeListEmpty", "", "#a:getBone('upper'):getDisplayManager():getDecorativeDisplayList()", "0"},
    {"ColliderDetectorNil", "", "a:getBone('upper'):getColliderDetector()", "nil"},
    {"IgnoreFlagNilZeroEmpty", "bone = a:getBone('hand')",
     "describe({bone:setIgnoreMovementBoneData(nil) or bone:getIgnoreMovementBoneData(), "
     "bone:setIgnoreMovementBoneData(0) or bone:getIgnoreMovementBoneData(), bone:setIgnoreMovementBoneData('') or "
     "bone:getIgnoreMovementBoneData()})",
     "{false,true,true}"},
    {"IgnoreFlagGetterCount", "", "!a:getBone('hand'):getIgnoreMovementBoneData(1)",
     "'getIgnoreMovementBoneData' function of Bone  has wrong number of arguments: 1, was expecting 0"},
    {"FileInfoTwoArguments", "", "!ccs.ArmatureDataManager:getInstance():addArmatureFileInfo('a', 'b')",
     "ccs.ArmatureDataManager:addArmatureFileInfo has wrong number of arguments: 2, was expecting 1"},
    {"DestroyInstanceGivesTheClass", "", "ccs.ArmatureDataManager:destroyInstance() == ccs.ArmatureDataManager",
     "true"},
    {"TweenHasNoRefFunctions", "", "tostring(a:getBone('hand'):getTween().retain) .. tostring(anim.retain)", "nilnil"},
    {"TweenAnimation", "", "a:getBone('hand'):getTween():getAnimation() == anim", "true"},
    {"DataColorWithoutAlpha", "f = ccs.FrameData:create(); f:setColor({r = 1, g = 2, b = 3})",
     "describe({tolua.type(f), f:getColor().r, f:getColor().a})", "{ccs.FrameData,1,0}"},
    {"DisplayCopyDerived", "f = ccs.DisplayData:create(); f:copy(ccs.SpriteDisplayData:create())", "tolua.type(f)",
     "ccs.DisplayData"},
    {"DisplayCopyBoneData", "", "!ccs.DisplayData:create():copy(ccs.BoneData:create())",
     "invalid arguments in function 'lua_engine_studio_DisplayData_copy'"},
    {"ChangeDisplayToTextureCount", "", "!ccs.DisplayData:changeDisplayToTexture('a', 'b')",
     "ccs.DisplayData:changeDisplayToTexture has wrong number of arguments: 2, was expecting 1\n "},
    {"GotoFrameAndPlayWrongKind", "tl = ccs.ActionTimeline:create()", "!tl:gotoFrameAndPlay(3, 'x')",
     "ccs.ActionTimeline:gotoFrameAndPlay has wrong number of arguments: 2, was expecting 4 \n"},
    {"CreateWithADot", "", "!ccs.ActionTimeline.create()",
     "ccs.ActionTimeline:create has wrong number of arguments: -1, was expecting 0\n "},
    {"SetDurationFromText", "tl = ccs.ActionTimeline:create(); tl:setDuration('40')", "tl:getDuration()", "40"},
    {"AlphaWraps", "f = ccs.AlphaFrame:create()", "describe({f:setAlpha(300):getAlpha(), f:setAlpha(-1):getAlpha()})",
     "{44,255}"},
    {"FrameIndexUnsigned", "f = ccs.VisibleFrame:create(); f:setFrameIndex(-1)", "f:getFrameIndex()", "4294967295"},
    {"ColorFrameWraps", "f = ccs.ColorFrame:create(); f:setColor({r = 300, g = 10})",
     "describe({f:getColor().r, f:getColor().g, f:getColor().b})", "{44,10,0}"},
    {"ColorFrameNotATable", "", "!ccs.ColorFrame:create():setColor(5)",
     "invalid arguments in function 'lua_engine_studio_ColorFrame_setColor'"},
    {"FrameCloneKeepsItsClass", "", "tolua.type(ccs.ColorFrame:create():clone())", "ccs.ColorFrame"},
    {"FrameHasNoNew", "", "ccs.Frame.new", "nil"},
    {"AddTimelineNil", "", "!ccs.ActionTimeline:create():addTimeline(nil)",
     "invalid arguments in function 'lua_engine_studio_ActionTimeline_addTimeline'"},
    {"PlayActionByNameNumber", "", "!ccs.ActionManagerEx:getInstance():playActionByName('a', 'b', 3)",
     "ccs.ActionManagerEx:playActionByName has wrong number of arguments: 3, was expecting 2 \n"},
    {"AddActionNodeNil", "", "!ccs.ActionObject:new():addActionNode(nil)",
     "invalid arguments in function 'lua_engine_studio_ActionObject_addActionNode'"},
    {"ObjectPlayNotACallFunc", "", "!ccs.ActionObject:new():play(3)",
     "ccs.ActionObject:play has wrong number of arguments: 1, was expecting 0 \n"},
    {"FadeFrameHasNoTwoArgumentForm", "", "!ccs.ActionFadeFrame:new():getAction(1, ccs.ActionFadeFrame:new())",
     "ccs.ActionFadeFrame:getAction has wrong number of arguments: 2, was expecting 1 \n"},
    {"RotationFrameTwoArgumentForm", "",
     "tolua.type(ccs.ActionRotationFrame:new():getAction(1, ccs.ActionRotationFrame:new()))", "cc.RotateBy"},
    {"EasingParameterNotATable", "", "!ccs.ActionFrame:new():setEasingParameter(3)",
     "invalid arguments in function 'lua_engine_studio_ActionFrame_setEasingParameter'"},
    {"ManagerDestroyGivesTheClass", "", "ccs.ActionManagerEx:destroyInstance() == ccs.ActionManagerEx", "true"},
};

class StudioPlaybackCases : public StudioPlayback, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(StudioPlaybackCases, FormsWrapsAndMessages) {
    const ScriptCase& c = GetParam();
    ASSERT_EQ(armature(), "");
    ASSERT_EQ(run(c.setup), "");
    // A bare expression is no Lua statement, so an error case becomes "local r = ..." with the
    // mark skipped by + 1. Messages are matched in part, values in full.
    if (c.expression[0] == '!')
        EXPECT_THAT(run(std::string("local r = ") + (c.expression + 1)), ::testing::HasSubstr(c.expected));
    else
        EXPECT_EQ(eval(c.expression), c.expected);
}

// The generator appends the row name, as in
// Studio/StudioPlaybackCases.FormsWrapsAndMessages/AlphaWraps, so a test filter can pick a single
// row.
INSTANTIATE_TEST_SUITE_P(Studio, StudioPlaybackCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace manual_test
