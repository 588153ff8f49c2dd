/*
 * Drives nodes through enter, exit and cleanup, and through scheduler updates, actions and
 * components, checking what runs and in which order. Many tests use JournalNode, which writes
 * "name:event" entries into the fixture's journal, and compare the whole list at once. Time moves
 * when a test calls the scheduler's update, or mainLoop in the test that goes through the
 * director, so tick counts are exact. Most tests call onEnter and onExit by hand, standing in for
 * a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/Component.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/3d/Camera.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Scheduler.h"
#include "tests/engine/engine_test_support.h"

using engine::Node;
using enginetest::EngineTest;
using enginetest::JournalNode;
using enginetest::ScopedScriptEngine;

namespace {

class NodeLifecycle : public EngineTest {
protected:
    // Nodes are given the address of this list, so several of them write into one sequence and
    // their relative order can be compared. The framework builds a new fixture for each test, so
    // it starts empty.
    std::vector<std::string> journal;
};

TEST_F(NodeLifecycle, EnterAndExitRecurseChildrenFirst) {
    Node* root = JournalNode::create("root", &journal);
    Node* child = JournalNode::create("child", &journal);
    child->addChild(JournalNode::create("leaf", &journal));
    root->addChild(child);

    // Entering takes two calls in this order; the first does not imply the second. Leaving mirrors
    // it with onExitTransitionDidStart and onExit, and cleanup is a separate step after that.
    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_TRUE(root->isRunning());
    EXPECT_TRUE(child->isRunning());
    root->onExitTransitionDidStart();
    root->onExit();
    EXPECT_FALSE(child->isRunning());
    root->cleanup();

    // Each phase goes through the whole tree before the next one begins, and within a phase a node
    // reports after its children: leaf, child, root.
    const std::vector<std::string> expected = {
        "leaf:enter",     "child:enter",    "root:enter",      "leaf:enterDone", "child:enterDone",
        "root:enterDone", "leaf:exitStart", "child:exitStart", "root:exitStart", "leaf:exit",
        "child:exit",     "root:exit",      "leaf:cleanup",    "child:cleanup",  "root:cleanup",
    };
    EXPECT_EQ(journal, expected);
}

TEST_F(NodeLifecycle, AddingToRunningParentEntersRemovingExitsAndCleansUp) {
    Node* root = JournalNode::create("root", &journal);
    // The parent is fully entered before the child arrives, so the add alone has to bring the
    // child up to the same state. Clearing the journal drops the root's own entries.
    root->onEnter();
    root->onEnterTransitionDidFinish();
    journal.clear();

    Node* child = JournalNode::create("child", &journal);
    root->addChild(child);
    EXPECT_EQ(journal, std::vector<std::string>({"child:enter", "child:enterDone"}));
    journal.clear();

    // Passing false leaves out the cleanup entry, and the child can be added again below. The
    // pool's reference from create keeps it alive while it has no parent.
    root->removeChild(child, false);
    EXPECT_EQ(journal, std::vector<std::string>({"child:exitStart", "child:exit"}));
    journal.clear();

    root->addChild(child);
    journal.clear();
    root->removeChild(child); // cleanup defaults to true
    EXPECT_EQ(journal, std::vector<std::string>({"child:exitStart", "child:exit", "child:cleanup"}));
}

TEST_F(NodeLifecycle, ChildRemovingItselfDuringExitIsSafe) {
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    root->onEnter();
    // The callback runs inside removeChild, while that call is still taking the child through its
    // exit. The inner removal therefore finishes first, and the outer one has to carry on with a
    // child that is already detached.
    child->setOnExitCallback([child] { child->removeFromParentAndCleanup(false); });
    root->removeChild(child);
    EXPECT_EQ(root->getChildrenCount(), 0);
    EXPECT_EQ(child->getParent(), nullptr);
    root->onExit();
}

TEST_F(NodeLifecycle, CallbacksRunOnEnterAndExit) {
    Node* node = Node::create();
    std::vector<std::string> calls;
    node->setOnEnterCallback([&] { calls.push_back("enter"); });
    node->setonEnterTransitionDidFinishCallback([&] { calls.push_back("enterDone"); });
    node->setonExitTransitionDidStartCallback([&] { calls.push_back("exitStart"); });
    node->setOnExitCallback([&] { calls.push_back("exit"); });
    node->onEnter();
    node->onEnterTransitionDidFinish();
    node->onExitTransitionDidStart();
    node->onExit();
    EXPECT_EQ(calls, std::vector<std::string>({"enter", "enterDone", "exitStart", "exit"}));
}

TEST_F(NodeLifecycle, ScriptEventsOnlyForNodesScriptsHaveSeen) {
    ScopedScriptEngine script;
    Node* seen = Node::create();
    Node* unseen = Node::create();
    // The child goes through the same phases as its parent, but its _luaID is left as created, so
    // the events below must name the parent alone.
    seen->_luaID = static_cast<int>(seen->_ID); // as the host does on first push
    seen->addChild(unseen);

    seen->onEnter();
    seen->onEnterTransitionDidFinish();
    seen->onExitTransitionDidStart();
    seen->onExit();
    seen->cleanup();

    std::vector<int> actions;
    for (const auto& sent : script.engine->events) {
        EXPECT_EQ(sent.type, engine::SCRIPT_EVENT_NODE);
        EXPECT_EQ(sent.object, static_cast<void*>(seen));
        actions.push_back(sent.value);
    }
    EXPECT_EQ(actions,
              std::vector<int>({engine::NODE_ON_ENTER, engine::NODE_ON_ENTER_TRANSITION_FINISH,
                                engine::NODE_ON_EXIT_TRANSITION_START, engine::NODE_ON_EXIT, engine::NODE_ON_CLEANUP}));
    seen->_luaID = 0;
}

TEST_F(NodeLifecycle, UpdateRunsOnlyWhileRunningAndStopsAtCleanup) {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    Node* node = JournalNode::create("n", &journal);
    // Counts afresh on each call, because the journal keeps growing between the checks.
    auto updates = [&] { return std::count(journal.begin(), journal.end(), "n:update"); };
    node->scheduleUpdate();
    scheduler->update(0.1f);
    EXPECT_EQ(updates(), 0); // scheduled paused: the node is not running

    node->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(updates(), 1);

    // Pausing keeps the update entry: resume brings the calls back without a second
    // scheduleUpdate.
    node->pause();
    scheduler->update(0.1f);
    EXPECT_EQ(updates(), 1);
    node->resume();
    scheduler->update(0.1f);
    EXPECT_EQ(updates(), 2);

    // Exit also only suspends the entry. Entering again picks it up, which takes the count from 2
    // to 3 on the next update.
    node->onExit();
    scheduler->update(0.1f);
    EXPECT_EQ(updates(), 2);
    node->onEnter();
    scheduler->update(0.1f);
    EXPECT_EQ(updates(), 3);

    // The node is still running at this point, so it is cleanup and not exit that ends the
    // updates. Unlike a pause, it removes the entry from the scheduler.
    node->cleanup();
    scheduler->update(0.1f);
    EXPECT_EQ(updates(), 3);
    EXPECT_FALSE(scheduler->isUpdateScheduled(node));
}

TEST_F(NodeLifecycle, ScheduleHelpersAndScriptUpdate) {
    ScopedScriptEngine script;
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    Node* node = Node::create();
    node->onEnter();

    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    EXPECT_TRUE(node->isScheduled("tick"));
    // The 100 makes the two callbacks tell apart in one number: two ticks and a single run of
    // "once" give 102, while a second run would give 202.
    node->scheduleOnce([&](float) { ticks += 100; }, 0.0f, "once");
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(ticks, 102);
    EXPECT_FALSE(node->isScheduled("once"));
    node->unschedule("tick");
    EXPECT_FALSE(node->isScheduled("tick"));

    // The handler number 42 comes back as the value of the event on each update, and unscheduling
    // passes the same number to the script engine for removal. The later update must then add no
    // event.
    node->scheduleUpdateWithPriorityLua(42, 0);
    scheduler->update(0.1f);
    ASSERT_EQ(script.engine->events.size(), 1u);
    EXPECT_EQ(script.engine->events[0].type, engine::SCRIPT_EVENT_SCHEDULE);
    EXPECT_EQ(script.engine->events[0].value, 42);
    node->unscheduleUpdate();
    EXPECT_EQ(script.engine->removedHandlers, std::vector<int>({42}));
    scheduler->update(0.1f);
    EXPECT_EQ(script.engine->events.size(), 1u);
    node->onExit();
}

TEST_F(NodeLifecycle, DestroyedNodeLeavesNoTimers) {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    Node* node = Node::create();
    // The director's own managers may have entries of their own.
    const std::size_t timersBefore = scheduler->timerCount();
    // Counts are compared with this starting point, so the checks hold whatever else is already
    // scheduled.
    const std::size_t updatesBefore = scheduler->updateCount();
    node->onEnter();
    node->schedule([](float) {}, 1.0f, "t");
    node->scheduleUpdate();
    EXPECT_EQ(scheduler->timerCount(), timersBefore + 1);
    EXPECT_EQ(scheduler->updateCount(), updatesBefore + 1);
    // There is no call to cleanup here: the node goes from exit straight to destruction, and both
    // of its entries must go with it.
    node->onExit();
    drain(); // the node dies
    EXPECT_EQ(scheduler->timerCount(), timersBefore);
    EXPECT_EQ(scheduler->updateCount(), updatesBefore);
}

// Counts calls instead of doing work, so a test can see whether the node passed an enter or an
// update on. create gives the first reference to the autorelease pool, so callers do not release
// the result.
class CountingComponent : public engine::Component {
public:
    static CountingComponent* create(const std::string& name) {
        auto* component = new CountingComponent();
        component->setName(name);
        component->autorelease();
        return component;
    }
    void update(float) override { ++updates; }
    void onEnter() override { ++enters; }
    int updates = 0;
    int enters = 0;
};

TEST_F(NodeLifecycle, ComponentsAreNamedOwnedAndUpdated) {
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    Node* node = Node::create();
    node->onEnter();
    auto* first = CountingComponent::create("first");
    // The node is already running, so addComponent has to call the component's onEnter at once;
    // enters is 1 without another onEnter on the node.
    EXPECT_TRUE(node->addComponent(first));
    EXPECT_EQ(first->getOwner(), node);
    EXPECT_EQ(first->enters, 1);
    EXPECT_EQ(node->getComponent("first"), first);
    EXPECT_FALSE(node->addComponent(first));                              // already owned
    EXPECT_FALSE(node->addComponent(CountingComponent::create("first"))); // name taken

    // The test never calls scheduleUpdate: adding a component is enough for the node to receive
    // updates and pass them on.
    scheduler->update(0.1f);
    EXPECT_EQ(first->updates, 1);
    // A disabled component stays attached and keeps its name, but is skipped by updates, so the
    // count stays at 1.
    first->setEnabled(false);
    scheduler->update(0.1f);
    EXPECT_EQ(first->updates, 1);

    EXPECT_TRUE(node->removeComponent("first"));
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_FALSE(node->removeComponent("first"));
    auto* second = CountingComponent::create("second");
    node->addComponent(second);
    EXPECT_TRUE(node->removeComponent(second));
    // The cast names the pointer overload, as opposed to the one taking a name. A null component
    // is refused with false.
    EXPECT_FALSE(node->removeComponent(static_cast<engine::Component*>(nullptr)));
    node->onExit();
}

TEST_F(NodeLifecycle, GetSceneFindsTheRoot) {
    engine::Scene* scene = engine::Scene::create();
    Node* child = Node::create();
    Node* loose = Node::create();
    scene->addChild(child);
    EXPECT_EQ(child->getScene(), scene);
    EXPECT_EQ(scene->getScene(), scene);
    // The result is null when the top of the tree is not a scene; the top node itself is not
    // returned in its place.
    EXPECT_EQ(loose->getScene(), nullptr);
    EXPECT_NE(scene->getDefaultCamera(), nullptr);
    EXPECT_EQ(scene->getDefaultCamera()->getParent(), scene);
}

TEST_F(NodeLifecycle, DirectorRunsTheSceneThroughItsLifeCycle) {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    Node* child = JournalNode::create("child", &journal);
    scene->addChild(child);
    director->runWithScene(scene);
    director->startAnimation();
    director->mainLoop(0.016f);
    // The checks come after one full pass of mainLoop, so they require that both enter calls have
    // reached the child by then, not at which of the steps above they did.
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(journal, std::vector<std::string>({"child:enter", "child:enterDone"}));
}

} // namespace

namespace {

TEST_F(NodeLifecycle, ActionsRunThroughTheNodeAndStopAtCleanup) {
    auto* director = engine::Director::getInstance();
    Node* node = Node::create();
    node->onEnter();
    auto* move = engine::MoveBy::create(1.0f, engine::Vec2(10, 0));
    move->setTag(3);
    node->runAction(move);
    node->runAction(engine::DelayTime::create(5.0f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    EXPECT_EQ(node->getActionByTag(3), move);

    // The zero step lets the actions be stepped once before any time passes. The next step covers
    // half of the one second move, so x is 10 * 0.5 = 5.
    director->getScheduler()->update(0.0f);
    director->getScheduler()->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 5.0f, 1e-3f);

    node->stopActionByTag(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    // The delay is still running here, and the node has not exited, so its removal is the work of
    // cleanup alone.
    node->cleanup();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->onExit();
}

} // namespace
