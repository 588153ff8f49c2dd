// The rest of a gesture: moved, ended and cancelled for the targets, fingers
// that land or lift while others stay down, and the script event tables.

#include "touch_fixture.h"

namespace touch_test {
namespace {

using GestureTest = TouchScriptTest;

// A lies on top of P and does not swallow, so both become targets of the same finger.
TEST_F(GestureTest, ASingleTouchTargetFollowsOneFingerAndLeavesWhenItLifts) {
    ASSERT_EQ(run(R"(
        T.node("P", T.scene, 0, 0, 300, 300)
        T.node("A", T.P, 0, 0, 100, 100)
        T.A:setTouchSwallowEnabled(false)
    )"),
              "");
    // P:3 shows up twice: first as A's ancestor in the capture pass, then as the start of P's own
    // turn as a target.
    EXPECT_EQ(began({{0, 10, 10}}), "P:3:began A:3:began A:2:began P:3:began P:2:began");
    // A second finger goes only to the existing targets, and single-touch ones ignore it.
    EXPECT_EQ(began({{1, 20, 20}}), "");
    EXPECT_EQ(moved({{1, 21, 20}}), "");
    // Both fingers travel in one event, yet the result is the same as for finger 0 alone.
    EXPECT_EQ(moved({{0, 11, 10}, {1, 22, 20}}), "P:3:moved A:3:moved A:2:moved P:3:moved P:2:moved");
    // Lifting the followed finger ends it for both targets; they leave the gesture.
    EXPECT_EQ(ended({{0, 11, 10}}), "P:3:ended A:3:ended A:2:ended P:3:ended P:2:ended");
    EXPECT_EQ(targetCount(), 0u);
    // Finger 1 is still down but has no target left, so moving it and lifting it stay silent. Its
    // id is dropped only with its own ended event.
    EXPECT_EQ(moved({{1, 23, 20}}), "");
    EXPECT_EQ(ended({{1, 23, 20}}), "");
    EXPECT_TRUE(LuaTouchEventManager::getInstance()->getTouchIdsDown().empty());
}

// M swallows by default, so P never becomes a target and only takes part in M's capture pass.
TEST_F(GestureTest, AMultiTouchTargetHearsAddedAndRemovedFingers) {
    ASSERT_EQ(run(R"(
        T.node("P", T.scene, 0, 0, 300, 300)
        T.node("M", T.P, 0, 0, 100, 100)
        T.M:setTouchMode(0)
    )"),
              "");
    // Every touch of the event goes to a multi-touch target, hit or not.
    EXPECT_EQ(began({{0, 10, 10}, {1, 250, 250}}), "P:3:began[0,1] M:3:began[0,1] M:2:began[0,1]");
    EXPECT_EQ(began({{2, 20, 20}}), "P:3:added[2] M:3:added[2] M:2:added[2]");
    // Finger 1 is down as well but not part of this event, so it isn't listed.
    EXPECT_EQ(moved({{0, 11, 10}, {2, 21, 20}}), "P:3:moved[0,2] M:3:moved[0,2] M:2:moved[0,2]");
    // A lifted finger is "removed" while others stay down and "ended" when it is the last. The
    // fingers down go from 0,1,2 to 1,2 to 2 to none, and M stays a target until that final step.
    EXPECT_EQ(ended({{0, 11, 10}}), "P:3:removed[0] M:3:removed[0] M:2:removed[0]");
    EXPECT_EQ(ended({{1, 250, 250}}), "P:3:removed[1] M:3:removed[1] M:2:removed[1]");
    EXPECT_EQ(targetCount(), 1u);
    EXPECT_EQ(ended({{2, 21, 20}}), "P:3:ended[2] M:3:ended[2] M:2:ended[2]");
    EXPECT_EQ(targetCount(), 0u);
}

TEST_F(GestureTest, MixedTargetsSplitALiftedFinger) {
    ASSERT_EQ(run(R"(
        T.node("M", T.scene, 0, 0, 300, 300)
        T.M:setTouchMode(0)
        T.node("S", T.scene, 0, 0, 100, 100)
        T.S:setTouchSwallowEnabled(false)
    )"),
              "");
    // S is on top and takes finger 0 alone; as it doesn't swallow, M below gets both fingers.
    EXPECT_EQ(began({{0, 10, 10}, {1, 20, 20}}), "S:3:began S:2:began M:3:began[0,1] M:2:began[0,1]");
    // S isn't following finger 1, so only M hears of it, and as a removal because finger 0 is
    // still down.
    EXPECT_EQ(ended({{1, 20, 20}}), "M:3:removed[1] M:2:removed[1]");
    // The last finger ends the gesture for both kinds of target.
    EXPECT_EQ(ended({{0, 10, 10}}), "S:3:ended S:2:ended M:3:ended[0] M:2:ended[0]");
}

TEST_F(GestureTest, CancelEndsTheGestureAndForgetsEveryFinger) {
    ASSERT_EQ(run(R"(
        T.node("P", T.scene, 0, 0, 300, 300)
        T.node("A", T.P, 0, 0, 100, 100)
    )"),
              "");
    EXPECT_EQ(began({{0, 10, 10}}), "P:3:began A:3:began A:2:began");
    // Puts a second finger down so that the cancel below, which names finger 0 only, has another
    // one to forget.
    began({{1, 50, 50}});
    EXPECT_EQ(cancelled({{0, 10, 10}}), "P:3:cancelled A:3:cancelled A:2:cancelled");
    EXPECT_EQ(targetCount(), 0u);
    EXPECT_TRUE(LuaTouchEventManager::getInstance()->getTouchIdsDown().empty());
    // A fresh gesture starts with a began walk again.
    EXPECT_EQ(began({{1, 10, 10}}), "P:3:began A:3:began A:2:began");
    ended({{1, 10, 10}});
}

TEST_F(GestureTest, AFingerOutsideEveryNodeIsTrackedUntilItLifts) {
    ASSERT_EQ(run(R"(T.node("A", T.scene, 0, 0, 100, 100))"), "");
    EXPECT_EQ(began({{0, 400, 300}}), "");
    // The id is recorded although the walk found no target.
    EXPECT_EQ(LuaTouchEventManager::getInstance()->getTouchIdsDown(), (std::set<int32_t>{0}));
    // With no target, the next finger starts a walk of its own; lifting it is a removal.
    EXPECT_EQ(began({{1, 10, 10}}), "A:3:began A:2:began");
    // A single-touch target gets "ended" when its own finger lifts, even though finger 0 is still
    // down.
    EXPECT_EQ(ended({{1, 10, 10}}), "A:3:ended A:2:ended");
    EXPECT_EQ(ended({{0, 400, 300}}), "");
    EXPECT_TRUE(LuaTouchEventManager::getInstance()->getTouchIdsDown().empty());
}

TEST_F(GestureTest, EventTablesCarryGLCoordinatesAndStringIds) {
    // The script contains a closing bracket followed by a quote, which would end a plain raw
    // string, so this one has its own delimiter. The new dispatcher keeps each event table and
    // then passes the call on, so logging and answers work as before.
    ASSERT_EQ(run(R"lua(
        T.node("A", T.scene, 0, 0, 100, 100)
        T.node("M", T.scene, 200, 0, 100, 100)
        T.M:setTouchMode(0)
        T.events = {}
        local dispatch = cc.Node.EventDispatcher
        cc.Node.EventDispatcher = function(node, id, event)
            T.events[#T.events + 1] = event
            return dispatch(node, id, event)
        end
        function T.describe(e)
            if e.mode == 1 then
                return string.format("%s %s %d x=%g y=%g prev=%g,%g", e.name, e.phase, e.mode, e.x, e.y, e.prevX, e.prevY)
            end
            local p = {}
            for key, point in pairs(e.points) do
                p[#p + 1] = string.format("%s:%s(%g,%g<-%g,%g)", key, point.id, point.x, point.y, point.prevX, point.prevY)
            end
            table.sort(p)
            return string.format("%s %s %d %s", e.name, e.phase, e.mode, table.concat(p, " "))
        end
    )lua"),
              "");
    began({{0, 0, 0}});
    moved({{0, 3, 4}});
    // Each touch event adds two tables, capturing then targeting: began fills 1 and 2, moved fills
    // 3 and 4.
    EXPECT_EQ(eval("T.describe(T.events[1])"), "began capturing 1 x=0 y=0 prev=0,0");
    EXPECT_EQ(eval("T.describe(T.events[2])"), "began targeting 1 x=0 y=0 prev=0,0");
    EXPECT_EQ(eval("T.describe(T.events[4])"), "moved targeting 1 x=3 y=4 prev=0,0");
    EXPECT_EQ(eval("type(T.events[1].mode) .. type(T.events[1].x)"), "numbernumber");
    ended({{0, 3, 4}});

    // Counting restarts at 1: began gives 1 and 2, added 3 and 4, moved 5 and 6.
    ASSERT_EQ(run("T.events = {}"), "");
    began({{0, 210, 10}});
    began({{2, 220, 20}});
    moved({{0, 211, 12}, {2, 222, 24}});
    // A finger that has just landed has its own position as the previous one.
    EXPECT_EQ(eval("T.describe(T.events[4])"), "added targeting 0 2:2(220,20<-220,20)");
    EXPECT_EQ(eval("T.describe(T.events[6])"), "moved targeting 0 0:0(211,12<-210,10) 2:2(222,24<-220,20)");
    // Points are keyed by string, so '2' finds the finger and the number 2 would not.
    EXPECT_EQ(eval("type(T.events[6].points['2'].id)"), "string");
    ended({{0, 211, 12}, {2, 222, 24}});
}

} // namespace
} // namespace touch_test
