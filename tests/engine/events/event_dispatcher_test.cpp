/*
 * Checks in what order the dispatcher calls its listeners, when it leaves them out, and what
 * happens when listeners or nodes go away, even in the middle of a dispatch. Most tests register
 * listeners that append a label to one shared list, dispatch the custom event "ping", and compare
 * the list with the expected order. Tests that depend on drawing order or on running nodes first
 * put a scene into the director. Listeners and nodes come from create() and sit in the autorelease
 * pool, so a test that drains the pool decides which owners are left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/events/EventAcceleration.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventMouse.h"
#include "engine/events/Touch.h"
#include "tests/engine/engine_test_support.h"

using engine::EventCustom;
using engine::EventDispatcher;
using engine::EventListenerCustom;
using engine::Node;
using enginetest::EngineTest;

namespace {

class Dispatcher : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Fetched after the base SetUp, which destroys the previous director; a pointer taken
        // earlier would belong to the old one.
        dispatcher = engine::Director::getInstance()->getEventDispatcher();
    }

    // Runs a scene in the director so scene-graph listeners can be ordered.
    engine::Scene* runScene() {
        auto* director = engine::Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        director->runWithScene(scene);
        director->startAnimation();
        // One turn of the loop with no time passing makes the scene the running one, so nodes
        // added to it afterwards enter at once.
        director->mainLoop(0.0f);
        return scene;
    }

    // The callback keeps its own copy of the label but reaches the list through the fixture, so
    // the listener must not be called once the fixture is gone. The base TearDown empties the
    // director's dispatcher before that.
    EventListenerCustom* recorder(const std::string& label, const std::string& eventName = "ping") {
        return EventListenerCustom::create(eventName, [this, label](EventCustom*) { heard.push_back(label); });
    }

    // localZ orders the node among its siblings, while globalZ outranks tree order altogether.
    // Both default to the plain case, so nodes with equal values are ordered by when they were
    // added.
    Node* nodeIn(Node* parent, int localZ, float globalZ = 0.0f) {
        Node* node = Node::create();
        node->setGlobalZOrder(globalZ);
        parent->addChild(node, localZ);
        return node;
    }

    EventDispatcher* dispatcher = nullptr;
    // Grows over successive dispatches. Tests clear it between steps unless they count on the
    // earlier entries.
    std::vector<std::string> heard;
};

// The local dispatcher and heard hide the fixture's members on purpose of scope: the fixture's
// pointer was taken from the director that the first line destroys.
TEST_F(Dispatcher, ANewDirectorHasItsDispatcherBeforeAnyNodeExists) {
    engine::Director::destroyInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    ASSERT_NE(dispatcher, nullptr);
    int heard = 0;
    dispatcher->addCustomEventListener("dealt", [&heard](engine::EventCustom*) { ++heard; });
    Node* first = Node::create();
    EXPECT_EQ(first->getEventDispatcher(), dispatcher);
    dispatcher->dispatchCustomEvent("dealt");
    EXPECT_EQ(heard, 1);
}

// Negative priorities run in ascending order, -10 before -3. Scene-graph listeners follow, front
// to back, and positive priorities come last. The two listeners at 5 keep the order in which they
// were added.
TEST_F(Dispatcher, OrderIsNegativeFixedThenSceneGraphTopmostFirstThenPositiveFixed) {
    engine::Scene* scene = runScene();
    Node* a = nodeIn(scene, 0);
    Node* b = nodeIn(scene, 1);
    // Local z -5 alone would put this node behind a and b, but global z 10 lifts it in front of
    // both, so it hears first among the three.
    Node* onTopByGlobalZ = nodeIn(scene, -5, 10.0f);

    dispatcher->addEventListenerWithFixedPriority(recorder("fixed+5"), 5);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("a"), a);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed-3"), -3);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("globalZ"), onTopByGlobalZ);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("b"), b);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed-10"), -10);
    dispatcher->addEventListenerWithFixedPriority(recorder("fixed+5 later"), 5);

    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard,
              std::vector<std::string>({"fixed-10", "fixed-3", "globalZ", "b", "a", "fixed+5", "fixed+5 later"}));
}

// Drawing runs behind, parent, front, frontChild, later: children with negative z come before
// their parent, the others after it, and later follows parent because it was added after it with
// the same z. Delivery is the exact reverse, so what is drawn last hears first.
TEST_F(Dispatcher, SceneGraphOrderFollowsTheDrawingWalk) {
    engine::Scene* scene = runScene();
    Node* parent = nodeIn(scene, 0);
    Node* behind = nodeIn(parent, -1);
    Node* front = nodeIn(parent, 1);
    Node* frontChild = nodeIn(front, 0);
    Node* later = nodeIn(scene, 0);
    for (auto& entry : std::vector<std::pair<std::string, Node*>>{
             {"parent", parent}, {"behind", behind}, {"front", front}, {"frontChild", frontChild}, {"later", later}})
        dispatcher->addEventListenerWithSceneGraphPriority(recorder(entry.first), entry.second);

    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, std::vector<std::string>({"later", "frontChild", "front", "parent", "behind"}));

    // Reordering in the tree changes the delivery order.
    heard.clear();
    // At z -1 this node is drawn before its sibling parent and that whole subtree, which moves it
    // from first to last in delivery. The dispatcher has to notice the change without any listener
    // being registered again.
    later->setLocalZOrder(-1);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard.back(), "later");
}

// The same listeners are muted in turn by not running, by a pause on the dispatcher, by a pause on
// the node, and by removal from the tree. Each step builds on the state the one before it left
// behind.
TEST_F(Dispatcher, ListenersOfANodeHearOnlyWhileItRunsAndIsNotPaused) {
    engine::Scene* scene = runScene();
    Node* loose = Node::create();
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("loose"), loose);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(heard.empty());

    Node* parent = nodeIn(scene, 0);
    Node* child = nodeIn(parent, 0);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("parent"), parent);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("child"), child);
    scene->addChild(loose); // entering resumes its listener
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard.size(), 3u);

    heard.clear();
    // Without the second argument the pause covers this node alone, so the child still hears.
    dispatcher->pauseEventListenersForTarget(parent);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, std::vector<std::string>({"loose", "child"})); // added last: drawn on top

    heard.clear();
    // With true the pause goes down the tree and reaches the child as well, although parent is
    // already paused.
    dispatcher->pauseEventListenersForTarget(parent, true);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, std::vector<std::string>({"loose"}));

    heard.clear();
    dispatcher->resumeEventListenersForTarget(parent, true);
    // Pausing the node itself also mutes its listeners, with no call on the dispatcher. The
    // recursive resume above brings back only parent and child.
    loose->pause();
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, std::vector<std::string>({"child", "parent"}));

    heard.clear();
    // Leaving the tree silences parent and child together. The list stays empty because loose is
    // still paused from the step before.
    parent->removeFromParent();
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(heard.empty());
}

// The listener at priority 1 changes the list while it is being walked. The one at 2 is removed
// before its turn and must not be called, and the one added at 3 must wait for the next dispatch
// although its place is still ahead.
TEST_F(Dispatcher, RemovalAndAdditionDuringADispatch) {
    EventListenerCustom* second = recorder("second");
    EventListenerCustom* added = recorder("added");
    auto* first = EventListenerCustom::create("ping", [&](EventCustom*) {
        heard.push_back("first");
        dispatcher->removeEventListener(second);
        dispatcher->addEventListenerWithFixedPriority(added, 3);
    });
    dispatcher->addEventListenerWithFixedPriority(first, 1);
    dispatcher->addEventListenerWithFixedPriority(second, 2);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, std::vector<std::string>({"first"}));
    // The removed listener can still be read here because the autorelease pool, not drained in
    // this test, holds it.
    EXPECT_FALSE(second->isRegistered());

    heard.clear();
    // Taken out before the second dispatch, since its callback would otherwise run again and
    // register the added listener a second time.
    dispatcher->removeEventListener(first);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, std::vector<std::string>({"added"}));
    EXPECT_EQ(dispatcher->getListenerCount("ping"), 1u);
}

TEST_F(Dispatcher, ListenerRemovingItselfStaysAliveForItsCall) {
    // Declared before create() because the callback captures the variable by reference and reads
    // it when called, by which time it holds the listener.
    EventListenerCustom* self = nullptr;
    self = EventListenerCustom::create("ping", [&](EventCustom*) {
        dispatcher->removeEventListener(self);
        // Runs after the last owner has let go. The captures live inside the listener, so if the
        // dispatcher did not keep it alive until the call returned, this line would read freed
        // memory.
        heard.push_back("after removal");
    });
    dispatcher->addEventListenerWithFixedPriority(self, 1);
    drain(); // only the dispatcher holds it
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, std::vector<std::string>({"after removal"}));
    EXPECT_FALSE(dispatcher->hasEventListener("ping"));
}

// Two listeners have the same priority but different event names, so only the name can keep the
// second one silent. The user data arrives as the very pointer that was passed in, which means the
// caller must keep the payload alive during the dispatch.
TEST_F(Dispatcher, CustomEventsReachTheirNameOnlyWithUserData) {
    int payload = 9;
    void* seen = nullptr;
    std::string seenName;
    dispatcher->addEventListenerWithFixedPriority(EventListenerCustom::create("a",
                                                                              [&](EventCustom* e) {
                                                                                  seen = e->getUserData();
                                                                                  seenName = e->getEventName();
                                                                              }),
                                                  1);
    dispatcher->addEventListenerWithFixedPriority(recorder("b", "b"), 1);
    dispatcher->dispatchCustomEvent("a", &payload);
    EXPECT_EQ(seen, &payload);
    EXPECT_EQ(seenName, "a");
    EXPECT_TRUE(heard.empty());

    // A listener made with an empty callback is still there to be removed.
    EventListenerCustom* quiet = dispatcher->addCustomEventListener("c", nullptr);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->isRegistered());
    // Has to pass quietly: calling an empty std::function throws std::bad_function_call, so the
    // missing callback must be caught before it is invoked.
    dispatcher->dispatchCustomEvent("c");
    dispatcher->removeCustomEventListeners("c");
    EXPECT_FALSE(dispatcher->hasEventListener("c"));
    EXPECT_TRUE(dispatcher->hasEventListener("b"));
}

// The stopper sits on a node and therefore runs before the fixed listener at priority 1. That
// order is what lets stopPropagation() keep the fixed one from hearing the event.
TEST_F(Dispatcher, StopPropagationCurrentTargetAndSwitches) {
    engine::Scene* scene = runScene();
    Node* node = nodeIn(scene, 0);
    Node* target = nullptr;
    auto* stopper = EventListenerCustom::create("ping", [&](EventCustom* e) {
        target = e->getCurrentTarget();
        e->stopPropagation();
    });
    dispatcher->addEventListenerWithSceneGraphPriority(stopper, node);
    auto* fixed = recorder("fixed");
    dispatcher->addEventListenerWithFixedPriority(fixed, 1);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(target, node);
    EXPECT_TRUE(heard.empty());

    // A disabled listener is passed over and cannot stop the event, so the fixed listener now gets
    // its turn.
    stopper->setEnabled(false);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, std::vector<std::string>({"fixed"}));

    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("ping");
    // The list was not cleared: the single entry is from the previous dispatch, and the disabled
    // dispatcher added none.
    EXPECT_EQ(heard.size(), 1u);
    dispatcher->setEnabled(true);
}

// Zero is the place between negative and positive priorities where scene-graph listeners run, so
// it is refused as a fixed priority. A refused listener stays unregistered and can be added
// properly afterwards.
TEST_F(Dispatcher, RefusesDoubleRegistrationPriorityZeroAndIncompleteListeners) {
    auto* listener = recorder("x");
    dispatcher->addEventListenerWithFixedPriority(listener, 0);
    EXPECT_FALSE(listener->isRegistered());
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    dispatcher->addEventListenerWithFixedPriority(listener, 2);
    // The second registration changed nothing: the priority is still 1, not 2, and the listener is
    // counted once.
    EXPECT_EQ(listener->getFixedPriority(), 1);
    EXPECT_EQ(dispatcher->getListenerCount("ping"), 1u);

    // No callback is set, so there is nothing this listener could do with an event, and it is
    // turned away.
    auto* keyboard = engine::EventListenerKeyboard::create();
    EXPECT_FALSE(keyboard->checkAvailable());
    dispatcher->addEventListenerWithFixedPriority(keyboard, 1);
    EXPECT_FALSE(keyboard->isRegistered());
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("y"), nullptr);
    // A null node is refused too; the one listener counted is still "x".
    EXPECT_EQ(dispatcher->getListenerCount("ping"), 1u);
}

TEST_F(Dispatcher, SetPriorityAndRemoveByType) {
    dispatcher->addEventListenerWithFixedPriority(recorder("one"), 1);
    auto* two = recorder("two");
    dispatcher->addEventListenerWithFixedPriority(two, 2);
    // Moves the listener from behind "one" to in front of it, across the sign change from 2 to -1,
    // without removing and adding it.
    dispatcher->setPriority(two, -1);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(heard, std::vector<std::string>({"two", "one"}));

    auto* keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [](engine::EventKeyboard::KeyCode, engine::Event*) {};
    dispatcher->addEventListenerWithFixedPriority(keyboard, 1);
    dispatcher->removeEventListenersForType(engine::EventListener::Type::KEYBOARD);
    EXPECT_FALSE(keyboard->isRegistered());
    // Removal by type leaves the two custom listeners in place.
    EXPECT_EQ(dispatcher->getListenerCount("ping"), 2u);
    dispatcher->removeAllEventListeners();
    EXPECT_FALSE(dispatcher->hasEventListener("ping"));
}

TEST_F(Dispatcher, DestroyedNodeTakesItsListenersAlong) {
    Node* node = Node::create();
    auto* listener = recorder("gone");
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    // Keeps the listener readable after the drain. The node was never added to a parent, so the
    // pool is its only owner and the drain destroys it, and the listener's registration goes with
    // it.
    listener->retain();
    drain(); // the node dies
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    EXPECT_FALSE(dispatcher->hasEventListener("ping"));
    listener->release();
}

// One listener for each kind of input is registered at the same priority, then five events are
// sent. Exactly five entries are expected, so no event may reach a listener of another kind.
TEST_F(Dispatcher, KeyboardMouseAndAccelerationReachTheirCallbacks) {
    std::vector<std::string> calls;
    auto* keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](engine::EventKeyboard::KeyCode code, engine::Event*) {
        calls.push_back("pressed " + std::to_string(static_cast<int>(code)));
    };
    keyboard->onKeyReleased = [&](engine::EventKeyboard::KeyCode code, engine::Event*) {
        calls.push_back("released " + std::to_string(static_cast<int>(code)));
    };
    dispatcher->addEventListenerWithFixedPriority(keyboard, 1);

    auto* mouse = engine::EventListenerMouse::create();
    mouse->onMouseDown = [&](engine::EventMouse* e) { calls.push_back("down " + std::to_string(e->getMouseButton())); };
    mouse->onMouseScroll = [&](engine::EventMouse* e) {
        calls.push_back("scroll " + std::to_string(int(e->getScrollY())));
    };
    dispatcher->addEventListenerWithFixedPriority(mouse, 1);

    auto* acceleration = engine::EventListenerAcceleration::create(
        [&](engine::Acceleration* a, engine::Event*) { calls.push_back("acc " + std::to_string(int(a->x))); });
    dispatcher->addEventListenerWithFixedPriority(acceleration, 1);

    engine::EventKeyboard press(engine::EventKeyboard::KeyCode::KEY_BACKSPACE, true);
    engine::EventKeyboard release(engine::EventKeyboard::KeyCode::KEY_MENU, false);
    engine::EventMouse down(engine::EventMouse::MouseEventType::MOUSE_DOWN);
    down.setMouseButton(1);
    engine::EventMouse scroll(engine::EventMouse::MouseEventType::MOUSE_SCROLL);
    scroll.setScrollData(0, -3);
    engine::Acceleration sample;
    sample.x = 2;
    engine::EventAcceleration tilt(sample);
    for (engine::Event* event : std::vector<engine::Event*>{&press, &release, &down, &scroll, &tilt})
        dispatcher->dispatchEvent(event);
    // The key numbers are the enum values cast to int, 7 for KEY_BACKSPACE and 18 for KEY_MENU, so
    // inserting a key before them in the enum breaks this line.
    EXPECT_EQ(calls, std::vector<std::string>({"pressed 7", "released 18", "down 1", "scroll -3", "acc 2"}));

    // A clone hears the same callbacks but starts unregistered.
    auto* copy = keyboard->clone();
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_TRUE(copy->checkAvailable());
    calls.clear();
    // With the original gone, "pressed 7" can only come from the clone, whose copied callback
    // still writes to the same list.
    dispatcher->removeEventListener(keyboard);
    dispatcher->addEventListenerWithFixedPriority(copy, 1);
    dispatcher->dispatchEvent(&press);
    EXPECT_EQ(calls, std::vector<std::string>({"pressed 7"}));
}

// The first position set becomes the start, and each later one turns the current position into the
// previous one. For the mouse, (3, 4) then (5, 9) gives a delta of (2, 5); for the touch, (10, 20)
// then (15, 25) gives (5, 5).
TEST_F(Dispatcher, MouseAndTouchPointsConvertToGlCoordinates) {
    engine::EventMouse move(engine::EventMouse::MouseEventType::MOUSE_MOVE);
    move.setCursorPosition(3, 4);
    move.setCursorPosition(5, 9);
    EXPECT_FLOAT_EQ(move.getCursorX(), 5);
    EXPECT_EQ(move.getStartLocationInView(), engine::Vec2(3, 4));
    EXPECT_EQ(move.getPreviousLocationInView(), engine::Vec2(3, 4));
    EXPECT_EQ(move.getDelta(), engine::Vec2(2, 5)); // no view: no flip

    auto* touch = new engine::Touch();
    touch->setTouchInfo(4, 10, 20);
    touch->setTouchInfo(4, 15, 25);
    EXPECT_EQ(touch->getID(), 4);
    EXPECT_EQ(touch->getStartLocationInView(), engine::Vec2(10, 20));
    EXPECT_EQ(touch->getPreviousLocationInView(), engine::Vec2(10, 20));
    EXPECT_EQ(touch->getDelta(), engine::Vec2(5, 5));
    // Made with new rather than taken from the pool, so the test owns the reference and has to
    // give it back.
    touch->release();
}

} // namespace

namespace {

// This dispatcher is created by hand and is not the director's, so the node has no direct link to
// it through getEventDispatcher(). The node's destruction must still clear its listeners there, or
// they would keep a dangling pointer to it.
TEST_F(Dispatcher, EveryDispatcherForgetsADestroyedNode) {
    auto* own = new EventDispatcher();
    Node* node = Node::create();
    auto* listener = recorder("own");
    own->addEventListenerWithSceneGraphPriority(listener, node);
    EXPECT_EQ(own->getListenerCount("ping"), 1u);
    drain(); // the node dies; its listener held only by the other dispatcher goes too
    EXPECT_EQ(own->getListenerCount("ping"), 0u);
    own->release();
}

} // namespace
