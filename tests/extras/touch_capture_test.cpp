// Began walks: drawing order, capture from the outermost event-node ancestor
// down, the target phase, swallowing and capture vetoes.

#include "touch_fixture.h"

namespace touch_test {
namespace {

using CaptureTest = TouchScriptTest;

// P holds two overlapping children; B came later and is drawn on top of A.
constexpr const char* kNested = R"(
    T.node("P", T.scene, 0, 0, 200, 200)
    T.node("A", T.P, 10, 10, 50, 50)
    T.node("B", T.P, 30, 30, 50, 50)
)";

TEST_F(CaptureTest, CaptureRunsFromTheOutermostParentThenTheTargetAndSwallowStopsTheWalk) {
    ASSERT_EQ(run(kNested), "");
    EXPECT_EQ(began({{0, 40, 40}}), "P:3:began B:3:began B:2:began");
    EXPECT_EQ(moved({{0, 45, 41}}), "P:3:moved B:3:moved B:2:moved");
    EXPECT_EQ(ended({{0, 45, 41}}), "P:3:ended B:3:ended B:2:ended");
    EXPECT_EQ(targetCount(), 0u);

    ASSERT_EQ(run("T.B:setTouchSwallowEnabled(false)"), "");
    EXPECT_EQ(began({{0, 40, 40}}), "P:3:began B:3:began B:2:began P:3:began A:3:began A:2:began");
    EXPECT_EQ(moved({{0, 41, 40}}), "P:3:moved B:3:moved B:2:moved P:3:moved A:3:moved A:2:moved");
    EXPECT_EQ(ended({{0, 41, 40}}), "P:3:ended B:3:ended B:2:ended P:3:ended A:3:ended A:2:ended");

    // Nothing swallows: the parent, drawn first, is reached last.
    ASSERT_EQ(run("T.A:setTouchSwallowEnabled(false)"), "");
    EXPECT_EQ(began({{0, 40, 40}}), "P:3:began B:3:began B:2:began P:3:began A:3:began A:2:began P:3:began P:2:began");
    EXPECT_EQ(targetCount(), 3u);
    EXPECT_EQ(ended({{0, 40, 40}}).substr(0, 11), "P:3:ended B");

    // Outside the children only the parent is hit.
    EXPECT_EQ(began({{0, 150, 150}}), "P:3:began P:2:began");
    EXPECT_EQ(ended({{0, 150, 150}}), "P:3:ended P:2:ended");
}

TEST_F(CaptureTest, DrawingOrderFollowsLocalThenGlobalZOrder) {
    // A child below z-order 0 is drawn before its parent: the parent is tried first.
    ASSERT_EQ(run(R"(
        T.node("Q", T.scene, 0, 0, 100, 100)
        T.node("N", T.Q, 0, 0, 100, 100, -1)
    )"),
              "");
    EXPECT_EQ(began({{0, 50, 50}}), "Q:3:began Q:2:began");
    ended({{0, 50, 50}});
    ASSERT_EQ(run("T.Q:reorderChild(T.N, 0)"), "");
    EXPECT_EQ(began({{0, 50, 50}}), "Q:3:began N:3:began N:2:began");
    ended({{0, 50, 50}});

    // A higher global z-order lifts an earlier sibling above a later one.
    ASSERT_EQ(run(R"(
        T.node("S1", T.scene, 200, 0, 100, 100)
        T.node("S2", T.scene, 200, 0, 100, 100)
    )"),
              "");
    EXPECT_EQ(began({{0, 250, 50}}), "S2:3:began S2:2:began");
    ended({{0, 250, 50}});
    ASSERT_EQ(run("T.S1:setGlobalZOrder(5)"), "");
    EXPECT_EQ(began({{0, 250, 50}}), "S1:3:began S1:2:began");
    ended({{0, 250, 50}});
}

TEST_F(CaptureTest, CaptureVetoOfTheParentStopsASingleTouchChildButNotAMultiTouchOne) {
    ASSERT_EQ(run(R"(
        T.node("S", T.scene, 0, 0, 300, 300)
        T.node("P", T.scene, 0, 0, 200, 200)
        T.node("A", T.P, 10, 10, 50, 50)
    )"),
              "");
    // Only true and 1 let the touch go on; the target phase answer never matters.
    const struct {
        const char* answer;
        bool passes;
    } cases[] = {{"nil", false},   {"false", false}, {"2", false}, {"0", false},
                 {"'yes'", false}, {"true", true},   {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_EQ(run(std::string("T.answers.P = ") + (std::string(c.answer) == "nil" ? "'nil'" : c.answer)), "");
        if (c.passes) {
            EXPECT_EQ(began({{0, 20, 20}}), "P:3:began A:3:began A:2:began");
            EXPECT_EQ(moved({{0, 21, 20}}), "P:3:moved A:3:moved A:2:moved");
        } else {
            // The veto also stops P's own target; the walk goes on to S.
            EXPECT_EQ(began({{0, 20, 20}}), "P:3:began P:3:began S:3:began S:2:began");
            EXPECT_EQ(moved({{0, 21, 20}}), "S:3:moved S:2:moved");
        }
        ended({{0, 21, 20}});
    }

    ASSERT_EQ(run("T.answers.P = false T.A:setTouchMode(0)"), "");
    EXPECT_EQ(began({{0, 20, 20}}), "P:3:began[0] A:3:began[0] A:2:began[0]");
    EXPECT_EQ(ended({{0, 20, 20}}), "P:3:ended[0] A:3:ended[0] A:2:ended[0]");

    // A target that answers false in its target phase still becomes a target.
    ASSERT_EQ(run("T.answers.P = nil T.A:setTouchMode(1) T.answers['A:2:began'] = false"), "");
    EXPECT_EQ(began({{0, 20, 20}}), "P:3:began A:3:began A:2:began");
    EXPECT_EQ(moved({{0, 21, 20}}), "P:3:moved A:3:moved A:2:moved");
    ended({{0, 21, 20}});
}

TEST_F(CaptureTest, CaptureOffOrHiddenAncestorsHideTheWholeSubtree) {
    ASSERT_EQ(run(kNested), "");
    ASSERT_EQ(run("T.P:setTouchCaptureEnabled(false)"), "");
    EXPECT_EQ(began({{0, 40, 40}}), "");
    EXPECT_EQ(ended({{0, 40, 40}}), "");
    ASSERT_EQ(run("T.P:setTouchCaptureEnabled(true) T.P:setVisible(false)"), "");
    EXPECT_EQ(began({{0, 40, 40}}), "");
    ended({{0, 40, 40}});

    // An ancestor with touch state but touch off still takes part in the capture pass.
    ASSERT_EQ(run(R"(
        T.P:setVisible(true)
        T.P:setTouchEnabled(false)
        T.A:setTouchEnabled(false)
    )"),
              "");
    EXPECT_EQ(began({{0, 40, 40}}), "P:3:began B:3:began B:2:began");
    ended({{0, 40, 40}});
}

TEST_F(CaptureTest, ScriptErrorsAndNodesWithoutScriptObjectsCountAsVetoes) {
    ASSERT_EQ(run(R"(
        T.node("P", T.scene, 0, 0, 200, 200)
        T.node("A", T.P, 10, 10, 50, 50)
        T.hooks["P:3:began"] = function() error("handler fails") end
    )"),
              "");
    EXPECT_EQ(began({{0, 20, 20}}), "P:3:began P:3:began");
    EXPECT_EQ(ended({{0, 20, 20}}), "");

    // A parent the scripts never saw: it gets no events and its capture answer is false.
    engine::Node* hidden = engine::Node::create();
    hidden->setContentSize(engine::Size(400, 300));
    scene->addChild(hidden);
    LuaNodeManager::getInstance()->getLuaNodeByNode(hidden, true)->setTouchEnabled(true);
    ASSERT_EQ(hidden->_luaID, 0);
    ASSERT_EQ(run(R"(
        T.hooks["P:3:began"] = nil
        T.C = cc.Node:create()
        T.C:setName("C")
        T.place(T.C, 300, 200, 50, 50)
        T.C:setTouchEnabled(true)
    )"),
              "");
    engine::Node* child = static_cast<engine::Node*>(nullptr);
    lua_getglobal(L, "T");
    lua_getfield(L, -1, "C");
    child = static_cast<engine::Node*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 2);
    ASSERT_NE(child, nullptr);
    hidden->addChild(child);
    EXPECT_EQ(began({{0, 310, 210}}), "");
    EXPECT_EQ(targetCount(), 0u);
    EXPECT_EQ(ended({{0, 310, 210}}), "");
    EXPECT_EQ(began({{0, 20, 20}}), "P:3:began A:3:began A:2:began");
    ended({{0, 20, 20}});
}

} // namespace
} // namespace touch_test
