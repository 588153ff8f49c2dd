// Nodes that stop running, lose touch or die while a gesture or a walk is in
// progress, and the dispatcher that goes away with its last node.

#include "touch_fixture.h"

namespace touch_test {
namespace {

using LifecycleTest = TouchScriptTest;

constexpr const char* kTwoTargets = R"(
    T.node("P", T.scene, 0, 0, 300, 300)
    T.node("A", T.P, 0, 0, 100, 100)
    T.node("B", T.P, 0, 0, 100, 100)
    T.A:setTouchSwallowEnabled(false)
    T.B:setTouchSwallowEnabled(false)
)";

TEST_F(LifecycleTest, ATargetThatLeftTheSceneIsDroppedSilently) {
    ASSERT_EQ(run(kTwoTargets), "");
    drainPool(); // the tree alone holds the nodes now
    EXPECT_EQ(began({{0, 10, 10}}), "P:3:began B:3:began B:2:began P:3:began A:3:began A:2:began P:3:began P:2:began");
    ASSERT_EQ(run("T.keep = T.A T.A:retain() T.A:removeFromParent()"), "");
    EXPECT_EQ(moved({{0, 11, 10}}), "P:3:moved B:3:moved B:2:moved P:3:moved P:2:moved");
    EXPECT_EQ(targetCount(), 2u);
    // Once it dies its touch state goes with it.
    ASSERT_EQ(run("T.keep:release() T.keep = nil T.A = nil"), "");
    EXPECT_EQ(touchableCount(), 2u);
    EXPECT_EQ(ended({{0, 11, 10}}), "P:3:ended B:3:ended B:2:ended P:3:ended P:2:ended");
}

TEST_F(LifecycleTest, DisablingTouchInsideAHandlerKeepsTheTargetForTheRestOfTheGesture) {
    ASSERT_EQ(run(kTwoTargets), "");
    ASSERT_EQ(run("T.hooks['B:2:moved'] = function(node) node:setTouchEnabled(false) end"), "");
    began({{0, 10, 10}});
    EXPECT_EQ(moved({{0, 11, 10}}), "P:3:moved B:3:moved B:2:moved P:3:moved A:3:moved A:2:moved P:3:moved P:2:moved");
    EXPECT_EQ(touchableCount(), 2u); // B left right after the dispatch
    EXPECT_EQ(moved({{0, 12, 10}}), "P:3:moved B:3:moved B:2:moved P:3:moved A:3:moved A:2:moved P:3:moved P:2:moved");
    ended({{0, 12, 10}});
    EXPECT_EQ(began({{0, 10, 10}}), "P:3:began A:3:began A:2:began P:3:began P:2:began");
    ended({{0, 10, 10}});
}

TEST_F(LifecycleTest, RemovingTouchStateInsideAHandlerDropsTheTargetAtTheNextEvent) {
    ASSERT_EQ(run(kTwoTargets), "");
    ASSERT_EQ(run("T.hooks['B:2:moved'] = function(node) node:removeTouchEvent() end"), "");
    began({{0, 10, 10}});
    EXPECT_EQ(moved({{0, 11, 10}}), "P:3:moved B:3:moved B:2:moved P:3:moved A:3:moved A:2:moved P:3:moved P:2:moved");
    EXPECT_EQ(moved({{0, 12, 10}}), "P:3:moved A:3:moved A:2:moved P:3:moved P:2:moved");
    EXPECT_EQ(eval("T.B:getTouchMode()"), "1");
    ended({{0, 12, 10}});
}

TEST_F(LifecycleTest, NodesDyingInsideTheirOwnHandlersAreNeverTouchedAgain) {
    ASSERT_EQ(run(kTwoTargets), "");
    drainPool();
    // B dies inside its own target phase; P dies in its capture pass for A.
    ASSERT_EQ(run(R"(
        T.hooks["B:2:moved"] = function(node) node:removeFromParent() T.B = nil end
    )"),
              "");
    began({{0, 10, 10}});
    EXPECT_EQ(moved({{0, 11, 10}}), "P:3:moved B:3:moved B:2:moved P:3:moved A:3:moved A:2:moved P:3:moved P:2:moved");
    EXPECT_EQ(touchableCount(), 2u);
    ASSERT_EQ(run(R"(T.hooks["P:3:moved"] = function(node) node:removeFromParent() T.P = nil T.A = nil end)"), "");
    EXPECT_EQ(moved({{0, 12, 10}}), "P:3:moved");
    EXPECT_EQ(touchableCount(), 0u);
    EXPECT_EQ(LuaTouchEventManager::getInstanceIfAny(), nullptr);
    EXPECT_EQ(ended({{0, 12, 10}}), "");
}

TEST_F(LifecycleTest, HandlersMayRegisterOrRemoveNodesWhileTheWalkRuns) {
    ASSERT_EQ(run(kTwoTargets), "");
    drainPool();
    // A node enabled during the walk waits for the next gesture; one removed is skipped.
    ASSERT_EQ(run(R"(
        T.hooks["B:2:began"] = function()
            T.hooks["B:2:began"] = nil
            T.node("Z", T.scene, 0, 0, 50, 50)
            T.A:removeFromParent()
            T.A = nil
        end
    )"),
              "");
    EXPECT_EQ(began({{0, 10, 10}}), "P:3:began B:3:began B:2:began P:3:began P:2:began");
    ended({{0, 10, 10}});
    EXPECT_EQ(began({{0, 10, 10}}), "Z:3:began Z:2:began");
    ended({{0, 10, 10}});

    // A handler removing the last node keeps the dispatcher until its callback is over.
    ASSERT_EQ(run(R"(
        T.Z:removeTouchEvent()
        T.B:removeTouchEvent()
        T.hooks["P:2:began"] = function(node) node:removeTouchEvent() end
    )"),
              "");
    EXPECT_EQ(began({{0, 10, 10}}), "P:3:began P:2:began");
    EXPECT_EQ(LuaTouchEventManager::getInstanceIfAny(), nullptr);
    EXPECT_EQ(touchListenerCount(), 0u);
}

TEST_F(LifecycleTest, TouchStateRebuiltInsideAHandlerKeepsTheNodeInDrawingOrder) {
    ASSERT_EQ(run(R"(
        T.node("A", T.scene, 0, 0, 100, 100)
        T.node("B", T.scene, 0, 0, 100, 100)
        T.hooks["B:2:moved"] = function(node)
            T.hooks["B:2:moved"] = nil
            node:removeTouchEvent()
            node:setTouchEnabled(true)
        end
    )"),
              "");
    EXPECT_EQ(began({{0, 10, 10}}), "B:3:began B:2:began");
    EXPECT_EQ(moved({{0, 11, 10}}), "B:3:moved B:2:moved");
    EXPECT_EQ(moved({{0, 12, 10}}), ""); // the old event node's target is gone
    ended({{0, 12, 10}});
    // The deferred removal of the old event node must not take the new one's place in the order.
    EXPECT_EQ(began({{0, 10, 10}}), "B:3:began B:2:began");
    ended({{0, 10, 10}});
}

TEST_F(LifecycleTest, TheDispatcherGoesAwayWithItsLastNodeAndComesBackWithTheNext) {
    ASSERT_EQ(run(R"(T.node("A", T.scene, 0, 0, 100, 100))"), "");
    EXPECT_EQ(touchListenerCount(), 1u);
    // Disabled in its own ended handler: the callback still finishes its work.
    ASSERT_EQ(run("T.hooks['A:2:ended'] = function(node) node:setTouchEnabled(false) end"), "");
    began({{0, 10, 10}});
    EXPECT_EQ(ended({{0, 10, 10}}), "A:3:ended A:2:ended");
    EXPECT_EQ(LuaTouchEventManager::getInstanceIfAny(), nullptr);
    EXPECT_EQ(touchListenerCount(), 0u);

    ASSERT_EQ(run("T.A:setTouchEnabled(true)"), "");
    EXPECT_EQ(touchListenerCount(), 1u);
    EXPECT_EQ(began({{0, 10, 10}}), "A:3:began A:2:began");
    // The last node loses touch while its gesture runs: the gesture ends with the dispatcher.
    ASSERT_EQ(run("T.hooks['A:2:moved'] = function(node) node:setTouchEnabled(false) end"), "");
    EXPECT_EQ(moved({{0, 11, 10}}), "A:3:moved A:2:moved");
    EXPECT_EQ(LuaTouchEventManager::getInstanceIfAny(), nullptr);
    EXPECT_EQ(moved({{0, 12, 10}}), "");
    EXPECT_EQ(ended({{0, 12, 10}}), "");
    ASSERT_EQ(run("T.A:removeTouchEvent()"), "");
    EXPECT_EQ(LuaNodeManager::getInstanceIfAny(), nullptr);
}

} // namespace
} // namespace touch_test
