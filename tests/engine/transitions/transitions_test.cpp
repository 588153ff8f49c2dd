// Scene transitions driven by the director: every kind hands over to its
// scene after its duration with each scene's life-cycle events once and in
// order; a switch during a transition finishes it first.

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/transitions/Transition.h"
#include "tests/engine/engine_test_support.h"
#include "support/gl_frame.h"

namespace {

using engine::Scene;
using engine::TransitionScene;
using Orientation = engine::TransitionScene::Orientation;
using enginetest::JournalNode;

using Maker = std::function<TransitionScene*(float, Scene*)>;

// Steps the director by fixed amounts of time and checks what a transition does to its two scenes:
// events, running scene, stack size, position and visibility. Each scene from sceneWith() carries
// a node that writes "name:event" entries to one shared journal, which tests clear after their
// setup and then compare whole or, through eventsOf(), per scene. Scene switches take effect
// inside mainLoop(), so a zero-length frame follows a switch wherever a test wants it done without
// time passing. Two tests run over every entry of allKinds(), a table of names and factories.
struct Kind {
    const char* name;
    Maker make;
};

// Covers the kinds whose create() needs only duration and scene; those with an orientation, a
// colour or a page direction are written out as lambdas in the table.
template <class T>
Maker plain() {
    return [](float t, Scene* s) { return T::create(t, s); };
}

// Built once on first use. Fade appears twice, so that both the default colour and a given one go
// through the same checks.
const std::vector<Kind>& allKinds() {
    static const std::vector<Kind> kinds = {
        {"Scene", plain<engine::TransitionScene>()},
        {"SceneOriented",
         [](float t, Scene* s) { return engine::TransitionSceneOriented::create(t, s, Orientation::LEFT_OVER); }},
        {"RotoZoom", plain<engine::TransitionRotoZoom>()},
        {"JumpZoom", plain<engine::TransitionJumpZoom>()},
        {"MoveInL", plain<engine::TransitionMoveInL>()},
        {"MoveInR", plain<engine::TransitionMoveInR>()},
        {"MoveInT", plain<engine::TransitionMoveInT>()},
        {"MoveInB", plain<engine::TransitionMoveInB>()},
        {"SlideInL", plain<engine::TransitionSlideInL>()},
        {"SlideInR", plain<engine::TransitionSlideInR>()},
        {"SlideInT", plain<engine::TransitionSlideInT>()},
        {"SlideInB", plain<engine::TransitionSlideInB>()},
        {"ShrinkGrow", plain<engine::TransitionShrinkGrow>()},
        {"FlipX", plain<engine::TransitionFlipX>()},
        {"FlipY", [](float t, Scene* s) { return engine::TransitionFlipY::create(t, s, Orientation::DOWN_OVER); }},
        {"FlipAngular", plain<engine::TransitionFlipAngular>()},
        {"ZoomFlipX", plain<engine::TransitionZoomFlipX>()},
        {"ZoomFlipY", plain<engine::TransitionZoomFlipY>()},
        {"ZoomFlipAngular", plain<engine::TransitionZoomFlipAngular>()},
        {"Fade", plain<engine::TransitionFade>()},
        {"FadeRed", [](float t, Scene* s) { return engine::TransitionFade::create(t, s, engine::Color3B(255, 0, 0)); }},
        {"CrossFade", plain<engine::TransitionCrossFade>()},
        {"TurnOffTiles", plain<engine::TransitionTurnOffTiles>()},
        {"SplitCols", plain<engine::TransitionSplitCols>()},
        {"SplitRows", plain<engine::TransitionSplitRows>()},
        {"FadeTR", plain<engine::TransitionFadeTR>()},
        {"FadeBL", plain<engine::TransitionFadeBL>()},
        {"FadeUp", plain<engine::TransitionFadeUp>()},
        {"FadeDown", plain<engine::TransitionFadeDown>()},
        {"PageTurn", [](float t, Scene* s) { return engine::TransitionPageTurn::create(t, s, false); }},
        {"PageTurnBack", [](float t, Scene* s) { return engine::TransitionPageTurn::create(t, s, true); }},
        {"Progress", plain<engine::TransitionProgress>()},
        {"ProgressRadialCCW", plain<engine::TransitionProgressRadialCCW>()},
        {"ProgressRadialCW", plain<engine::TransitionProgressRadialCW>()},
        {"ProgressHorizontal", plain<engine::TransitionProgressHorizontal>()},
        {"ProgressVertical", plain<engine::TransitionProgressVertical>()},
        {"ProgressInOut", plain<engine::TransitionProgressInOut>()},
        {"ProgressOutIn", plain<engine::TransitionProgressOutIn>()},
    };
    return kinds;
}

class Transitions : public enginetest::EngineTest {
protected:
    // Held by the test so that a scene can be looked at after it left.
    Scene* sceneWith(const std::string& name) {
        Scene* scene = Scene::create();
        // The node keeps writing to the fixture's journal through this pointer, so the journal
        // must outlive the scene.
        scene->addChild(JournalNode::create(name, &journal));
        // This reference is given back in release(). Until then a test may query the scene even
        // after the director has dropped it.
        scene->retain();
        held.push_back(scene);
        return scene;
    }

    void TearDown() override {
        // The scenes are let go before the base class tears down, while the journal they write to
        // still exists.
        release();
        EngineTest::TearDown();
    }

    // Also called between kinds inside a test. The reset comes first, so the scenes are still held
    // by the test while the director lets go of them.
    void release() {
        reset();
        for (Scene* scene : held)
            scene->release();
        // Without this a second call, such as the one from TearDown, would release the same scenes
        // again.
        held.clear();
    }

    // Frames of 0.1 s until the scene runs; false after 100 frames.
    bool runUntil(Scene* scene) {
        auto* director = engine::Director::getInstance();
        // 100 frames are 10 seconds of engine time, far more than the longest transition here,
        // which lasts 1 second. The limit turns a hand-over that never comes into a failure
        // instead of an endless loop.
        for (int frame = 0; frame < 100; ++frame) {
            director->mainLoop(0.1f);
            // Checked after the step, so at least one frame always runs, even if the scene is
            // already the running one.
            if (director->getRunningScene() == scene)
                return true;
        }
        return false;
    }

    std::vector<std::string> eventsOf(const std::string& name) const {
        std::vector<std::string> events;
        // The colon is part of the comparison, so scene "a" doesn't pick up entries of a scene
        // whose name merely starts with a. From "a:exit" the part after the colon, "exit", is
        // kept.
        for (const auto& entry : journal)
            if (entry.compare(0, name.size() + 1, name + ":") == 0)
                events.push_back(entry.substr(name.size() + 1));
        return events;
    }

    std::vector<std::string> journal;
    std::vector<Scene*> held;
};

// The journal is cleared once the first scene is running, so its own enter events are not in this
// list.
const std::vector<std::string> kLeft = {"exitStart", "exit", "cleanup"};
const std::vector<std::string> kEntered = {"enter", "enterDone"};

TEST_F(Transitions, EveryKindHandsOverWithEachEventOnceInOrder) {
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.name);
        release(); // a fresh director for each kind
        journal.clear();
        // Fetched anew in each round, because the release above may have replaced the director.
        auto* director = engine::Director::getInstance();
        Scene* a = sceneWith("a");
        director->runWithScene(a);
        director->mainLoop(0.0f);
        // Drops the events of scene a starting up, so that the journal begins with the transition.
        journal.clear();

        Scene* b = sceneWith("b");
        TransitionScene* transition = kind.make(1.0f, b);
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(transition->getInScene(), b);
        // The leaving scene is picked when the transition is created, from whatever is running
        // then, before the director is told of the switch.
        EXPECT_EQ(transition->getOutScene(), a);
        director->replaceScene(transition);
        director->mainLoop(0.0f);
        EXPECT_EQ(director->getRunningScene(), transition);
        // Entering the transition tells the old scene that its exit starts and lets the new one
        // enter. The closing halves, a:exit and b:enterDone, must wait until the time is up.
        EXPECT_EQ(journal, std::vector<std::string>({"a:exitStart", "b:enter"}));

        ASSERT_TRUE(runUntil(b));
        // The cleanup comes last, after the new scene is fully in, and it happens because scene a
        // was replaced, not pushed under.
        EXPECT_EQ(journal, std::vector<std::string>({"a:exitStart", "b:enter", "a:exit", "b:enterDone", "a:cleanup"}));
        EXPECT_TRUE(b->isRunning());
        EXPECT_FALSE(a->isRunning());
        // Many kinds hide, move or scale the coming scene on the way. Whatever they did, it has to
        // end up visible, at the origin and at its normal size.
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->getPosition(), engine::Vec2(0, 0));
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
        // Neither the transition nor the scene it replaced stays on the stack.
        EXPECT_EQ(director->getSceneStackSize(), 1u);
    }
}

TEST_F(Transitions, KindsMoveTheirScenesWhileRunning) {
    auto* director = engine::Director::getInstance();
    // The test program's one GL context (Mesa keeps a little of every context it drew with).
    engine::GLViewImpl* view = gltest::sharedView();
    if (!view)
        GTEST_SKIP() << "no offscreen GL on this machine";
    // Frame and design size are equal, so nothing is scaled and the window is 200 units wide. The
    // assertion on the width guards the position checks below, which are built on it.
    view->setFrameSize(200, 100);
    view->setDesignResolutionSize(200, 100, engine::ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    const float width = director->getWinSize().width;
    ASSERT_FLOAT_EQ(width, 200.0f);
    Scene* a = sceneWith("a");
    director->runWithScene(a);
    director->mainLoop(0.0f);

    // Move-in from the left: the coming scene starts a window's width left
    // and reaches the origin; after half the time it is on its way.
    Scene* b = sceneWith("b");
    director->replaceScene(engine::TransitionMoveInL::create(1.0f, b));
    director->mainLoop(0.0f); // enters the transition
    director->mainLoop(0.0f); // the actions' first tick
    // At time 0 the scene still stands at its starting point, x = -200.
    EXPECT_FLOAT_EQ(b->getPositionX(), -width);
    director->mainLoop(0.5f);
    // Only the bounds are checked, since the exact place at half time depends on the easing of the
    // movement.
    EXPECT_GT(b->getPositionX(), -width);
    EXPECT_LT(b->getPositionX(), 0.0f);
    ASSERT_TRUE(runUntil(b));

    // Flip: the coming scene is hidden during the first half, the leaving
    // scene during the second.
    Scene* c = sceneWith("c");
    director->replaceScene(engine::TransitionFlipX::create(1.0f, c));
    director->mainLoop(0.0f);
    director->mainLoop(0.0f);
    // A quarter of the way in, so the first half. The step of 0.5 further down brings it to 0.75,
    // inside the second half.
    director->mainLoop(0.25f);
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(b->isVisible());
    director->mainLoop(0.5f);
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(b->isVisible());
    ASSERT_TRUE(runUntil(c));
    EXPECT_TRUE(b->isVisible()); // put back as it was

    // Fade: a colour layer over the scenes, gone once the transition ends.
    Scene* d = sceneWith("d");
    // The colour is passed explicitly so that it can be read back, which shows that create() hands
    // it on.
    auto* fade = engine::TransitionFade::create(1.0f, d, engine::Color3B(255, 0, 0));
    EXPECT_EQ(fade->getFadeColor().r, 255);
    director->replaceScene(fade);
    director->mainLoop(0.0f);
    director->mainLoop(0.0f);
    director->mainLoop(0.25f);
    ASSERT_EQ(fade->getChildrenCount(), 2); // the default camera and the layer
    EXPECT_FALSE(d->isVisible());           // shown at the half
    ASSERT_TRUE(runUntil(d));
}

TEST_F(Transitions, ReplacingDuringATransitionFinishesItFirst) {
    auto* director = engine::Director::getInstance();
    Scene* a = sceneWith("a");
    director->runWithScene(a);
    director->mainLoop(0.0f);
    journal.clear();

    Scene* b = sceneWith("b");
    director->replaceScene(engine::TransitionFade::create(1.0f, b));
    director->mainLoop(0.0f);
    // 0.3 of 1 second: b has entered but its transition is still far from done when c is asked
    // for.
    director->mainLoop(0.3f);
    Scene* c = sceneWith("c");
    director->replaceScene(c);
    ASSERT_TRUE(runUntil(c));
    // Two more seconds cover the 0.7 that the abandoned fade had left, so a callback that survived
    // it would show up as an extra event in the lists below.
    for (int frame = 0; frame < 20; ++frame)
        director->mainLoop(0.1f); // nothing left over fires later

    EXPECT_EQ(eventsOf("a"), kLeft);
    // Although its fade was cut short, b still gets enterDone before its exit starts. A scene
    // never leaves without having been told that it arrived.
    EXPECT_EQ(eventsOf("b"), std::vector<std::string>({"enter", "enterDone", "exitStart", "exit", "cleanup"}));
    EXPECT_EQ(eventsOf("c"), kEntered);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(Transitions, ATransitionMadeDuringAnotherLeavesItsComingScene) {
    auto* director = engine::Director::getInstance();
    Scene* a = sceneWith("a");
    director->runWithScene(a);
    director->mainLoop(0.0f);
    journal.clear();

    Scene* b = sceneWith("b");
    director->replaceScene(engine::TransitionMoveInR::create(1.0f, b));
    director->mainLoop(0.0f);
    director->mainLoop(0.3f);
    Scene* c = sceneWith("c");
    auto* second = engine::TransitionCrossFade::create(1.0f, c);
    // The running scene at this moment is the first transition, not a plain scene. The second one
    // must take the scene that was coming in, b, as its leaving scene, or it would animate a
    // transition that is about to end.
    EXPECT_EQ(second->getOutScene(), b);
    director->replaceScene(second);
    ASSERT_TRUE(runUntil(c));

    EXPECT_EQ(eventsOf("a"), kLeft);
    // The same complete life as with a plain replacement: the first transition is finished before
    // the second takes b away.
    EXPECT_EQ(eventsOf("b"), std::vector<std::string>({"enter", "enterDone", "exitStart", "exit", "cleanup"}));
    EXPECT_EQ(eventsOf("c"), kEntered);
}

TEST_F(Transitions, APushedTransitionKeepsTheLeavingSceneForPop) {
    auto* director = engine::Director::getInstance();
    Scene* a = sceneWith("a");
    director->runWithScene(a);
    director->mainLoop(0.0f);
    journal.clear();

    Scene* b = sceneWith("b");
    // Pushing keeps scene a below on the stack, whereas replaceScene() would discard it.
    director->pushScene(engine::TransitionSlideInL::create(0.5f, b));
    ASSERT_TRUE(runUntil(b));
    EXPECT_EQ(eventsOf("a"), std::vector<std::string>({"exitStart", "exit"})); // not cleaned: still on the stack
    // The two entries are a and b; the transition itself has given its place to b.
    EXPECT_EQ(director->getSceneStackSize(), 2u);

    director->popScene();
    ASSERT_TRUE(runUntil(a));
    // The journal wasn't cleared in between, so the list holds both visits: the exit from the push
    // and the second entry after the pop. Scene b, popped for good, is cleaned up.
    EXPECT_EQ(eventsOf("a"), std::vector<std::string>({"exitStart", "exit", "enter", "enterDone"}));
    EXPECT_EQ(eventsOf("b"), std::vector<std::string>({"enter", "enterDone", "exitStart", "exit", "cleanup"}));
}

TEST_F(Transitions, NoTransitionWithoutAScene) {
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.name);
        // Every create() must refuse a null scene by returning null, not a transition that fails
        // once it runs.
        EXPECT_EQ(kind.make(1.0f, nullptr), nullptr);
    }
}

TEST_F(Transitions, WithNothingRunningTheTransitionLeavesAnEmptyScene) {
    auto* director = engine::Director::getInstance();
    Scene* b = sceneWith("b");
    auto* transition = engine::TransitionFade::create(0.2f, b);
    // There is no running scene to take over from, so the transition supplies a leaving scene of
    // its own, and code that reads getOutScene() needn't expect null.
    ASSERT_NE(transition->getOutScene(), nullptr);
    director->runWithScene(transition);
    ASSERT_TRUE(runUntil(b));
    EXPECT_EQ(journal, std::vector<std::string>({"b:enter", "b:enterDone"}));
}

} // namespace
