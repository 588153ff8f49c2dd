#include "engine/base/Director.h"

#include "engine/base/RefOwnership.h"
#include "engine/events/EventDispatcher.h"

#include "engine/3d/Camera.h"
#include "engine/actions/ActionManager.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Console.h"
#include "engine/director/DisplayStats.h"
#include "engine/platform/UserDefault.h"
#include "engine/base/Scheduler.h"
#include "engine/base/ShutdownHooks.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/TextureCache.h"

#include "engine/2d/Scene.h"
#include "engine/transitions/Transition.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director)
        g_director = new Director();
    return g_director;
}

void Director::destroyInstance() {
    if (!g_director)
        return;
    Director* director = g_director;
    g_director = nullptr;
    director->purgeDirector();
    director->release();
}

Director::Director()
    : _scheduler(new Scheduler()), _renderer(new Renderer()), _lastUpdate(std::chrono::steady_clock::now()) {
    // Nodes, below the families that serve them, reach those through hooks
    // that are in place before the first node. The action manager ticks on
    // the scheduler from the first frame on, and listeners can be added
    // before the first node exists.
    connectNodeActions();
    connectNodePhysics();
    connectSceneCameras();
    ActionManager::forDirector(this);
    EventDispatcher::forDirector(this);
}

Director::~Director() {
    _stats.reset(); // its label before the caches go
    if (_scheduler)
        _scheduler->release();
    delete _renderer;
    if (_console)
        _console->release();
    purgeCachedData();
    if (g_director == this)
        g_director = nullptr;
}

void Director::setScheduler(Scheduler* scheduler) { assignRetained(_scheduler, scheduler); }

void Director::setOpenGLView(GLView* view) {
    if (view == _openGLView)
        return;
    if (view) {
        view->retain();
        // Until the game sets a design resolution, it is the frame size.
        if (view->getDesignResolutionSize().equals(Size::ZERO))
            view->setDesignResolutionSize(view->getFrameSize().width, view->getFrameSize().height,
                                          ResolutionPolicy::EXACT_FIT);
    }
    if (_openGLView)
        _openGLView->release();
    _openGLView = view;
}

void Director::setAnimationInterval(double interval) {
    if (interval <= 0.0)
        return;
    _animationInterval = interval;
}

void Director::startAnimation() {
    _lastUpdate = std::chrono::steady_clock::now();
    _invalid = false;
    // The frame after a stall should not see the stall as elapsed time.
    _nextDeltaTimeZero = true;
}

void Director::stopAnimation() { _invalid = true; }

void Director::pause() { _paused = true; }

void Director::resume() {
    if (!_paused)
        return;
    _paused = false;
    _nextDeltaTimeZero = true;
}

void Director::end() { _purgeInNextLoop = true; }

void Director::calculateDeltaTime() {
    auto now = std::chrono::steady_clock::now();
    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        _deltaTime = std::chrono::duration<float>(now - _lastUpdate).count();
        if (_deltaTime < 0.0f)
            _deltaTime = 0.0f;
    }
    _lastUpdate = now;
}

void Director::mainLoop() {
    calculateDeltaTime();
    runFrame(_deltaTime);
}

void Director::mainLoop(float dt) {
    _lastUpdate = std::chrono::steady_clock::now();
    if (_nextDeltaTimeZero) {
        dt = 0.0f;
        _nextDeltaTimeZero = false;
    }
    _deltaTime = dt < 0.0f ? 0.0f : dt;
    runFrame(_deltaTime);
}

void Director::runFrame(float dt) {
    if (_purgeInNextLoop) {
        _purgeInNextLoop = false;
        purgeDirector();
        return;
    }
    if (_restartInNextLoop) {
        _restartInNextLoop = false;
        restartDirector();
    }
    if (_invalid || _ended)
        return;
    drawScene();
    UserDefault::writePending();
    // Objects autoreleased during the frame die here unless someone kept them.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::drawScene() {
    // Hold ourselves: a scheduled callback may end the director mid-frame.
    retain();
    if (!_paused && _scheduler)
        _scheduler->update(_deltaTime);
    if (_nextScene)
        setNextScene();
    if (!_paused && _runningScene)
        _runningScene->stepPhysics(_deltaTime);
    if (_openGLView) {
        _openGLView->clearFrame(_clearColor);
        setViewport();
    }
    // The projection follows the window size unless the game sets its own.
    if (_projection != Projection::CUSTOM)
        setProjection(_projection);
    if (_runningScene)
        _runningScene->render(_renderer);
    const ssize_t sceneDrawCalls = _renderer->getDrawnBatches(), sceneVertices = _renderer->getDrawnVertices();
    if (_notificationNode) {
        _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
        _renderer->render();
    }
    if (_displayStats && _openGLView) {
        if (!_stats)
            _stats = std::make_unique<DisplayStats>();
        _stats->frameDrawn(_deltaTime, sceneDrawCalls, sceneVertices);
        _stats->draw(_renderer);
    }
    if (!_afterDraw.empty()) {
        // Taken first: a call may ask for the frame after this one.
        auto calls = std::move(_afterDraw);
        _afterDraw.clear();
        for (auto& call : calls)
            call();
    }
    if (_openGLView)
        _openGLView->swapBuffers();
    ++_totalFrames;
    if (_deltaTime > 0.0f) {
        _secondsPerFrame = _deltaTime;
        _frameRate = 1.0f / _deltaTime;
    }
    release();
}

void Director::dropScenes() {
    completeRunningTransition();
    if (_runningScene) {
        if (_runningScene->isRunning())
            _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release(); // the running reference (setNextScene)
    }
    _runningScene = nullptr;
    _nextScene = nullptr;
    for (Scene* scene : _scenesStack)
        releaseScene(scene);
    _scenesStack.clear();
    setNotificationNode(nullptr);
}

void Director::purgeDirector() {
    // The game is ending: no transfer may call back into it after this.
    runShutdownHooks();
    UserDefault::writePending(true);
    stopAnimation();
    _ended = true;
    dropScenes();
    if (_scheduler)
        _scheduler->unscheduleAll();
    if (_openGLView) {
        _openGLView->end();
        _openGLView->release();
        _openGLView = nullptr;
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

bool Director::init() {
    setDefaultValues();
    _paused = false;
    _nextDeltaTimeZero = false;
    _totalFrames = 0;
    _contentScaleFactor = 1.0f;
    resetMatrixStack();
    return true;
}

void Director::restart() { _restartInNextLoop = true; }

void Director::restartDirector() {
    dropScenes();
    // System updates (the action manager's) stay; the game's work goes.
    if (_scheduler)
        _scheduler->unscheduleAllWithMinPriority(Scheduler::PRIORITY_NON_SYSTEM_MIN);
    resetMatrixStack();
    _paused = false;
    startAnimation();
}

void Director::retainScene(Scene* scene) { scene->retain(); }

void Director::releaseScene(Scene* scene) { scene->release(); }

void Director::setNotificationNode(Node* node) { assignRetained(_notificationNode, node); }

void Director::runWithScene(Scene* scene) {
    if (!scene || _runningScene)
        return;
    pushScene(scene);
    startAnimation();
}

void Director::pushScene(Scene* scene) {
    if (!scene)
        return;
    completeRunningTransition();
    _sendCleanupToScene = false;
    retainScene(scene);
    _scenesStack.push_back(scene);
    _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene)
        return;
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene)
        return;
    completeRunningTransition(scene);
    if (scene == _runningScene)
        return;
    if (_nextScene) {
        // A scene that never ran is dropped without entering.
        if (_nextScene->isRunning())
            _nextScene->onExit();
        _nextScene->cleanup();
        _nextScene = nullptr;
    }
    _sendCleanupToScene = true;
    retainScene(scene);
    releaseScene(_scenesStack.back());
    _scenesStack.back() = scene;
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenesStack.empty())
        return;
    completeRunningTransition();
    releaseScene(_scenesStack.back());
    _scenesStack.pop_back();
    if (_scenesStack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    _nextScene = _scenesStack.back();
}

void Director::popToRootScene() { popToSceneStackLevel(1); }

void Director::popToSceneStackLevel(int level) {
    if (level == 0) {
        end();
        return;
    }
    if (level < 0 || static_cast<std::size_t>(level) >= _scenesStack.size())
        return;
    // Scenes above the level are not running: they only leave the stack.
    while (_scenesStack.size() > static_cast<std::size_t>(level)) {
        Scene* top = _scenesStack.back();
        if (top != _runningScene) {
            if (top->isRunning())
                top->onExit();
            top->cleanup();
        }
        releaseScene(top);
        _scenesStack.pop_back();
    }
    _nextScene = _scenesStack.back();
    _sendCleanupToScene = true;
}

void Director::setNextScene() {
    // The running scene is held apart from the stack: a scene popped or
    // replaced while it runs must live until it has left.
    Scene* leaving = _runningScene;
    auto* leavingTransition = dynamic_cast<TransitionScene*>(leaving);
    // A coming transition takes over the leaving scene's exit.
    const bool comingIsTransition = dynamic_cast<TransitionScene*>(_nextScene) != nullptr;
    if (leaving && !comingIsTransition) {
        leaving->onExitTransitionDidStart();
        leaving->onExit();
        if (_sendCleanupToScene)
            leaving->cleanup();
    }
    if (_nextScene)
        _nextScene->retain();
    _runningScene = _nextScene;
    _nextScene = nullptr;
    // The scene a transition brought in has entered already.
    const bool entered = leavingTransition && leavingTransition->getInScene() == _runningScene;
    if (leaving)
        leaving->release();
    if (_runningScene && !entered) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::completeRunningTransition(Scene* next) {
    auto* transition = dynamic_cast<TransitionScene*>(_runningScene);
    // The transition's own hand-over goes the normal way.
    if (!transition || (next && next == transition->getInScene()))
        return;
    // Ends the transition now and lets its scene run, as the transition's
    // own hand-over would have done next frame.
    transition->finishNow();
    Scene* coming = transition->getInScene();
    for (Scene*& slot : _scenesStack) {
        if (slot == transition) {
            coming->retain();
            slot = coming;
            transition->release();
        }
    }
    if (_nextScene == coming)
        _nextScene = nullptr;
    coming->retain();
    _runningScene = coming;
    transition->onExitTransitionDidStart();
    transition->onExit();
    transition->cleanup();
    transition->release(); // the running reference
}

} // namespace engine
