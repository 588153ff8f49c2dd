/*
 * Drives the director through single frames with chosen time steps, so that most cases need
 * neither a clock nor a window. Ending and scene changes take effect in the next mainLoop call, so
 * those cases make a request, run one frame and then look at the result. The application cases run
 * the same frames through the application's own loop, with a view that only counts. All of them
 * share the one director instance, which the fixture destroys before and after each test.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"

namespace {

using engine::Director;

// A bare counted object, used to watch the live count move by one.
class Probe : public engine::Ref {
public:
    Probe() = default;
};

// A view without a window: counts swaps, closes on end().
class CountingView : public engine::GLView {
public:
    // Without a design resolution of its own the view reports this frame size as its design size.
    CountingView() { setFrameSize(320, 200); }
    // Only records the request. The object lives on until its references are gone, and
    // windowShouldClose reports the closing from here on.
    void end() override { closed = true; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { ++swaps; }
    bool windowShouldClose() override { return closed; }
    int swaps = 0;
    bool closed = false;
};

struct DirectorTest : ::testing::Test {
    // Drops whatever director another test left behind, so getInstance builds a new one with no
    // scenes, callbacks or frame count.
    DirectorTest() { Director::destroyInstance(); }
    ~DirectorTest() override { Director::destroyInstance(); }
};

TEST_F(DirectorTest, EachFrameTicksSchedulerAndDrainsPool) {
    Director* director = Director::getInstance();
    float seen = -1.0f;
    int key = 0;
    // Only the address of key matters: it identifies the callback's target to the scheduler.
    director->getScheduler()->schedulePerFrame([&](float dt) { seen = dt; }, &key, 0, false);

    // Counted after the director and its scheduler exist, so only the probe can change the number.
    int before = engine::liveRefCount();
    (new Probe())->autorelease();
    EXPECT_EQ(engine::liveRefCount(), before + 1);
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(seen, 0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_EQ(engine::liveRefCount(), before);

    // A retained object survives the drain.
    Probe* kept = new Probe();
    kept->autorelease();
    // Two references now, one of them the pool's. The drain takes that one and leaves 1.
    kept->retain();
    director->mainLoop(0.1f);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST_F(DirectorTest, PauseStopsTheSchedulerAndResumeStartsWithZeroDelta) {
    Director* director = Director::getInstance();
    std::vector<float> seen;
    int key = 0;
    director->getScheduler()->schedulePerFrame([&](float dt) { seen.push_back(dt); }, &key, 0, false);
    director->pause();
    director->mainLoop(0.5f);
    EXPECT_TRUE(seen.empty());
    // A paused frame still counts as a frame; only the scheduler's tick is left out.
    EXPECT_EQ(director->getTotalFrames(), 1u);
    director->resume();
    director->mainLoop(0.5f);
    director->mainLoop(0.5f);
    // The first frame after resuming is given 0.5 but passes on 0, so callbacks do not see a jump
    // from the paused time. The second passes its 0.5 on unchanged.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.5f}));
}

TEST_F(DirectorTest, EndPurgesOnTheNextFrameAndClosesTheView) {
    Director* director = Director::getInstance();
    auto* view = new CountingView();
    director->setOpenGLView(view);
    view->release(); // the director holds it now
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(320, 200));
    int ticks = 0, key = 0;
    director->getScheduler()->schedulePerFrame([&](float) { ++ticks; }, &key, 0, false);
    director->mainLoop(0.1f);
    EXPECT_EQ(view->swaps, 1);
    director->end();
    // end() only notes the wish, so code in the middle of a frame can call it and still use the
    // director until that frame is over.
    EXPECT_FALSE(director->isEnded());
    // Keeps the view readable after the purge releases the director's reference; the count of 1
    // below is this one.
    view->retain();
    director->mainLoop(0.1f);
    EXPECT_TRUE(director->isEnded());
    EXPECT_TRUE(view->closed);
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(view->getReferenceCount(), 1u);
    director->mainLoop(0.1f);
    // Neither the purging frame nor the one after it ticks the scheduler, so the count stays at
    // the first frame's 1.
    EXPECT_EQ(ticks, 1);
    view->release();
}

// Counts its frames and ends the director in the third, unless launch is switched off or something
// else stops the loop earlier.
class LoopApp : public engine::Application {
public:
    bool launch = true;
    int frames = 0;
    bool applicationDidFinishLaunching() override {
        if (!launch)
            return false;
        Director* director = Director::getInstance();
        // One millisecond per frame keeps the real-time loop short.
        director->setAnimationInterval(1.0 / 1000.0);
        director->getScheduler()->schedulePerFrame(
            [this, director](float) {
                if (++frames == 3)
                    director->end();
            },
            this, 0, false);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST_F(DirectorTest, ApplicationLoopEndsWithTheDirector) {
    LoopApp app;
    EXPECT_EQ(engine::Application::getInstance(), &app);
    auto* view = new CountingView();
    Director::getInstance()->setOpenGLView(view);
    view->release();
    EXPECT_EQ(app.run(), 0);
    // The third tick asks for the end, and the purge that follows runs no fourth tick.
    EXPECT_EQ(app.frames, 3);
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(DirectorTest, ApplicationLoopEndsWhenTheWindowCloses) {
    LoopApp app;
    auto* view = new CountingView();
    Director::getInstance()->setOpenGLView(view);
    int key = 0;
    Director::getInstance()->getScheduler()->schedulePerFrame(
        [view](float) {
            // The first tick sees no swap yet, and its frame makes the first one. The second tick
            // closes the view, but its frame still runs to the end and swaps again, which gives
            // two swaps and two frames.
            if (view->swaps == 1)
                view->closed = true;
        },
        &key, 0, false);
    // Our reference keeps the view past the director's release at the end.
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(view->swaps, 2);
    EXPECT_EQ(view->getReferenceCount(), 1u);
    EXPECT_EQ(app.frames, 2);
    view->release();
}

TEST_F(DirectorTest, RefusedLaunchRunsNoFrameAndFrameLimitBoundsTheLoop) {
    LoopApp refused;
    refused.launch = false;
    // A refused launch makes run() return 1 before any frame.
    EXPECT_EQ(refused.run(), 1);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

TEST_F(DirectorTest, FrameLimitBoundsTheLoop) {
    LoopApp app;
    // The limit stops the loop one frame before the app would end the director itself. No view is
    // set, so the loop also has to run without one.
    app.setFrameLimit(2);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.frames, 2);
}

} // namespace

#include "engine/2d/Scene.h"

namespace {

// Records the life-cycle calls the director makes on it.
class TracedScene : public engine::Scene {
public:
    // The trace must outlive the scene, since the life-cycle methods write to it without a null
    // check. The scene comes back autoreleased, so a caller that needs it past the next drain must
    // retain it.
    static TracedScene* create(std::vector<std::string>* trace, const char* name) {
        auto* scene = new TracedScene();
        scene->init();
        scene->_trace = trace;
        scene->_name = name;
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        // The base class goes first in each override, so an entry in the trace means that its work
        // is already done.
        Scene::onEnter();
        _trace->push_back(_name + ":enter");
    }
    void onExit() override {
        Scene::onExit();
        _trace->push_back(_name + ":exit");
    }
    void cleanup() override {
        Scene::cleanup();
        _trace->push_back(_name + ":cleanup");
    }

private:
    std::vector<std::string>* _trace = nullptr;
    std::string _name;
};

TEST_F(DirectorTest, SceneStackSwitchesAtTheNextFrame) {
    Director* director = Director::getInstance();
    std::vector<std::string> trace;
    auto* first = TracedScene::create(&trace, "first");
    auto* second = TracedScene::create(&trace, "second");
    auto* third = TracedScene::create(&trace, "third");
    // Kept past the frames' pool drains until the director holds them.
    first->retain();
    second->retain();
    third->retain();

    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    director->mainLoop(0.016f);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());

    // Pushing leaves the first scene on the stack below the new one: it exits but is not cleaned
    // up, as it will be shown again.
    director->pushScene(second);
    director->mainLoop(0.016f);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(director->getSceneStackSize(), 2u);

    // Replacing changes only the top of the stack, so the size stays 2. The second scene will not
    // return and gets both exit and cleanup.
    director->replaceScene(third);
    director->mainLoop(0.016f);
    EXPECT_EQ(director->getRunningScene(), third);
    EXPECT_EQ(director->getSceneStackSize(), 2u);

    director->popScene();
    director->mainLoop(0.016f);
    EXPECT_EQ(director->getRunningScene(), first);
    // The first scene enters twice with one exit and no cleanup between, while the popped third
    // one is cleaned up before the first enters again.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"first:enter", "first:exit", "second:enter", "second:exit", "second:cleanup",
                                        "third:enter", "third:exit", "third:cleanup", "first:enter"}));

    // Popping the root scene ends the director; the scene is let go.
    director->popScene();
    director->mainLoop(0.016f);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(first->isRunning());
    // Only the test's own reference is left on each scene, so the director has released all it
    // took.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(third->getReferenceCount(), 1u);
    first->release();
    second->release();
    third->release();
}

} // namespace

namespace {

TEST_F(DirectorTest, WindowMetricsFollowTheView) {
    Director* director = Director::getInstance();
    // With no view set the size is zero.
    EXPECT_EQ(director->getWinSize(), engine::Size::ZERO);
    auto* view = new CountingView();
    view->setDesignResolutionSize(160, 100, engine::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    view->release();
    EXPECT_EQ(director->getWinSize(), engine::Size(160, 100));
    director->setContentScaleFactor(2.0f);
    director->setContentScaleFactor(-1.0f); // refused
    // 160 x 100 times the factor 2 gives 320 x 200, so the refused -1 left the earlier factor in
    // place.
    EXPECT_EQ(director->getWinSizeInPixels(), engine::Size(320, 200));
    // Only y is flipped, against the design height: 100 - 30 = 70. The same sum turns 70 back into
    // 30.
    EXPECT_EQ(director->convertToGL(engine::Vec2(10, 30)), engine::Vec2(10, 70));
    EXPECT_EQ(director->convertToUI(engine::Vec2(10, 70)), engine::Vec2(10, 30));
}

TEST_F(DirectorTest, MatrixStacksKeepTheirLastMatrix) {
    using Type = Director::MATRIX_STACK_TYPE;
    Director* director = Director::getInstance();
    engine::Mat4 scale;
    engine::Mat4::createScale(2, 3, 4, &scale);
    // The push makes a new top to change, so the identity below it can come back with the pop.
    director->pushMatrix(Type::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(Type::MATRIX_STACK_MODELVIEW, scale);
    director->multiplyMatrix(Type::MATRIX_STACK_MODELVIEW, scale);
    // The loaded scale times itself gives 2 * 2 = 4 in the first element. The projection stack is
    // separate and keeps its 1.
    EXPECT_FLOAT_EQ(director->getMatrix(Type::MATRIX_STACK_MODELVIEW).m[0], 4.0f);
    EXPECT_FLOAT_EQ(director->getMatrix(Type::MATRIX_STACK_PROJECTION).m[0], 1.0f);
    director->popMatrix(Type::MATRIX_STACK_MODELVIEW);
    // Were this pop carried out, the stack would be empty and the read below would have no matrix
    // to return.
    director->popMatrix(Type::MATRIX_STACK_MODELVIEW); // the last one stays
    EXPECT_FLOAT_EQ(director->getMatrix(Type::MATRIX_STACK_MODELVIEW).m[0], 1.0f);
}

TEST_F(DirectorTest, RestartDropsScenesAndGameWorkButKeepsRunning) {
    Director* director = Director::getInstance();
    int game = 0, system = 0, a = 0, b = 0;
    director->getScheduler()->schedulePerFrame([&](float) { ++game; }, &a, 0, false);
    // The system priority is what lets this callback outlive the restart; the one above, with
    // priority 0, is dropped.
    director->getScheduler()->schedulePerFrame([&](float) { ++system; }, &b, engine::Scheduler::PRIORITY_SYSTEM, false);
    auto* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.1f);
    director->restart();
    director->mainLoop(0.1f);
    EXPECT_FALSE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    // Both callbacks ran in the first frame, and only the system one in the frame after the
    // restart.
    EXPECT_EQ(game, 1);
    EXPECT_EQ(system, 2);
}

} // namespace
