/*
 * Checks how touches are shared out between listeners on two overlapping nodes in a running scene.
 * A one-by-one listener is offered each touch when it begins and claims it by returning true;
 * later phases go only to listeners that claimed it, and a swallowing claim hides the touch from
 * those further back. The tests send phases in the order a real touch has them and compare the
 * recorded calls, since a move or an end means nothing to a listener without the claim made at the
 * beginning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "tests/engine/engine_test_support.h"

using engine::EventListenerTouchOneByOne;
using engine::EventTouch;
using engine::Node;
using engine::Touch;
using enginetest::EngineTest;

namespace {

class TouchDispatch : public EngineTest {
protected:
    void SetUp() override {
        // Has to come first, because it replaces the director that the scene is then run in.
        EngineTest::SetUp();
        auto* director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->startAnimation();
        director->mainLoop(0.0f);
        dispatcher = director->getEventDispatcher();
        bottom = Node::create();
        top = Node::create();
        scene->addChild(bottom);
        // Added after bottom with the same z, so it is drawn in front and its listeners hear
        // first.
        scene->addChild(top);
        for (int id = 0; id < 2; ++id) {
            // The vector holds the creating reference, which TearDown releases. Touch 0 is at (0,
            // 0) and touch 1 at (10, 10).
            touches.push_back(new Touch());
            touches.back()->setTouchInfo(id, 10.0f * id, 10.0f * id);
        }
    }
    void TearDown() override {
        for (Touch* touch : touches)
            touch->release();
        EngineTest::TearDown();
    }

    // A one-by-one listener that records its calls and claims the touches
    // whose ids are in `claims`.
    EventListenerTouchOneByOne* oneByOne(const std::string& label, std::vector<int> claims, bool swallow) {
        // The callbacks copy label and claims, so they outlive this call, but they reach the
        // shared list through the fixture.
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [=](Touch* t, engine::Event*) {
            heard.push_back(label + " began " + std::to_string(t->getID()));
            // The answer is the claim itself: true for an id in the list, false otherwise. The
            // call is recorded either way, so a declined touch still shows up as "began".
            return std::find(claims.begin(), claims.end(), t->getID()) != claims.end();
        };
        listener->onTouchMoved = [=](Touch* t, engine::Event*) {
            heard.push_back(label + " moved " + std::to_string(t->getID()));
        };
        listener->onTouchEnded = [=](Touch* t, engine::Event*) {
            heard.push_back(label + " ended " + std::to_string(t->getID()));
        };
        listener->onTouchCancelled = [=](Touch* t, engine::Event*) {
            heard.push_back(label + " cancelled " + std::to_string(t->getID()));
        };
        return listener;
    }

    // The event lives on the stack for one dispatch. Phases are linked only by the Touch objects,
    // so a test must pass the same ones again.
    void send(EventTouch::EventCode code, std::vector<Touch*> which) {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(which);
        dispatcher->dispatchEvent(&event);
    }

    engine::Scene* scene = nullptr;
    engine::EventDispatcher* dispatcher = nullptr;
    Node* bottom = nullptr;
    Node* top = nullptr;
    std::vector<Touch*> touches;
    std::vector<std::string> heard;
};

using Code = EventTouch::EventCode;

// The bottom listener would claim touch 0 as well, but never hears of it because the top one
// swallows it. The claim is held from began to ended and then dropped.
TEST_F(TouchDispatch, ClaimedAndSwallowedTouchStaysWithTheTopListener) {
    auto* upper = oneByOne("top", {0}, true);
    dispatcher->addEventListenerWithSceneGraphPriority(upper, top);
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("bottom", {0}, true), bottom);
    send(Code::BEGAN, {touches[0]});
    EXPECT_EQ(upper->getClaimedTouches().size(), 1u);
    send(Code::MOVED, {touches[0]});
    send(Code::ENDED, {touches[0]});
    EXPECT_EQ(heard, std::vector<std::string>({"top began 0", "top moved 0", "top ended 0"}));
    EXPECT_TRUE(upper->getClaimedTouches().empty());
}

TEST_F(TouchDispatch, DeclinedTouchGoesToTheNextListener) {
    // An empty claims list declines every touch. Swallowing takes effect only with a claim, so the
    // touch passes on to bottom, and top hears none of the later phases.
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("top", {}, true), top);
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("bottom", {0}, true), bottom);
    send(Code::BEGAN, {touches[0]});
    send(Code::MOVED, {touches[0]});
    send(Code::CANCELLED, {touches[0]});
    EXPECT_EQ(heard,
              std::vector<std::string>({"top began 0", "bottom began 0", "bottom moved 0", "bottom cancelled 0"}));
}

// Both listeners claim touch 0 and neither swallows it, so each phase visits top and then bottom
// before the next phase starts.
TEST_F(TouchDispatch, ClaimWithoutSwallowingSharesTheTouch) {
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("top", {0}, false), top);
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("bottom", {0}, false), bottom);
    send(Code::BEGAN, {touches[0]});
    send(Code::MOVED, {touches[0]});
    EXPECT_EQ(heard, std::vector<std::string>({"top began 0", "bottom began 0", "top moved 0", "bottom moved 0"}));
}

// Both touches travel in one event. Touch 0 is claimed and swallowed by the one-by-one listener,
// which declines touch 1, so the all-at-once listener receives a list holding only id 1.
TEST_F(TouchDispatch, AllAtOnceHearsOnlyUnswallowedTouches) {
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("top", {0}, true), top);
    auto* all = engine::EventListenerTouchAllAtOnce::create();
    std::vector<int> ids;
    all->onTouchesBegan = [&](const std::vector<Touch*>& list, engine::Event*) {
        for (Touch* t : list)
            ids.push_back(t->getID());
    };
    dispatcher->addEventListenerWithFixedPriority(all, 1);
    send(Code::BEGAN, {touches[0], touches[1]});
    EXPECT_EQ(ids, std::vector<int>({1}));
}

TEST_F(TouchDispatch, RemovedListenerHearsNoMoreOfItsTouch) {
    auto* upper = oneByOne("top", {0}, true);
    dispatcher->addEventListenerWithSceneGraphPriority(upper, top);
    send(Code::BEGAN, {touches[0]});
    // Removed while it holds a claim on touch 0. The claim dies with the registration: the
    // listener gets neither the end nor a cancel for it.
    dispatcher->removeEventListener(upper);
    send(Code::ENDED, {touches[0]});
    EXPECT_EQ(heard, std::vector<std::string>({"top began 0"}));
}

TEST_F(TouchDispatch, HiddenFromTheSceneMeansNoTouches) {
    dispatcher->addEventListenerWithSceneGraphPriority(oneByOne("top", {0}, true), top);
    // Passing false leaves out the node's cleanup, so it is leaving the running scene that
    // silences the listener.
    top->removeFromParentAndCleanup(false);
    send(Code::BEGAN, {touches[0]});
    EXPECT_TRUE(heard.empty());
}

} // namespace
