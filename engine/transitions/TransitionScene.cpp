#include "engine/transitions/Transition.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"

// Life cycle, as the director drives it:
//   the director enters the transition (not the leaving scene's exit): the
//   leaving scene gets "exitTransitionStart", the coming one "enter";
//   finish() asks the director to replace the transition by the coming scene;
//   the director exits the transition: the leaving scene gets "exit", the
//   coming one "enterTransitionFinish"; cleaning the transition cleans the
//   leaving scene when the director's switch cleans scenes.
// So each scene sees each event once, in order.

namespace engine {

TransitionScene* TransitionScene::create(float t, Scene* scene) {
    auto* transition = new TransitionScene();
    if (!transition->initWithDuration(t, scene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

TransitionScene::~TransitionScene() {
    if (_inScene)
        _inScene->release();
    if (_outScene)
        _outScene->release();
}

bool TransitionScene::initWithDuration(float t, Scene* scene) {
    if (!scene) {
        log("TransitionScene: no scene to show");
        return false;
    }
    if (isRunning()) {
        log("TransitionScene: a running transition cannot be set up again");
        return false;
    }
    // A transition made while another runs leaves the scene that one brings in.
    Scene* running = Director::getInstance()->getRunningScene();
    if (auto* runningTransition = dynamic_cast<TransitionScene*>(running))
        running = runningTransition->getInScene();
    if (running == scene) {
        log("TransitionScene: the incoming scene is already running");
        return false;
    }
    if (!Scene::init())
        return false;
    Scene* leaving = running ? running : Scene::create();
    // A script may set a transition up again: the old scenes go.
    scene->retain();
    leaving->retain();
    if (_inScene)
        _inScene->release();
    if (_outScene)
        _outScene->release();
    _inScene = scene;
    _outScene = leaving;
    _duration = t;
    sceneOrder();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    startActions();
}

void TransitionScene::startActions() {
    runAction(Sequence::createWithTwoActions(DelayTime::create(_duration), CallFunc::create([this] { finish(); })));
}

void TransitionScene::onExit() {
    Scene::onExit();
    _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (_isSendCleanupToScene)
        _outScene->cleanup();
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    Scene* bottom = _isInSceneOnTop ? _outScene : _inScene;
    Scene* top = _isInSceneOnTop ? _inScene : _outScene;
    visitScene(bottom, renderer, transform, flags);
    visitScene(top, renderer, transform, flags);
}

void TransitionScene::visitScene(Scene* scene, Renderer* renderer, const Mat4& transform, uint32_t flags) {
    scene->visit(renderer, transform, flags);
}

void TransitionScene::resetScenes() {
    for (Scene* scene : {_inScene, _outScene}) {
        scene->setVisible(true);
        scene->setPosition(0.0f, 0.0f);
        scene->setScale(1.0f);
        scene->setRotation(0.0f);
        scene->setAdditionalTransform(nullptr);
    }
}

void TransitionScene::finish() {
    if (_finished)
        return;
    _finished = true;
    resetScenes();
    // Not from inside the action that called us: next frame.
    scheduleOnce([this](float) { setNewScene(); }, 0.0f, "TransitionScene::setNewScene");
}

void TransitionScene::finishNow() {
    if (_handedOver)
        return;
    for (Node* target : {static_cast<Node*>(this), static_cast<Node*>(_inScene), static_cast<Node*>(_outScene)})
        target->stopAllActions();
    unschedule("TransitionScene::setNewScene");
    _finished = true;
    resetScenes();
    _handedOver = true;
    _isSendCleanupToScene = Director::getInstance()->isSendCleanupToScene();
}

void TransitionScene::setNewScene() {
    if (_handedOver)
        return;
    _handedOver = true;
    Director* director = Director::getInstance();
    // Whether the leaving scene is cleaned follows how the transition was shown.
    _isSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(_inScene);
    _outScene->setVisible(true);
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

// ---- oriented -----------------------------------------------------------------------

TransitionSceneOriented* TransitionSceneOriented::create(float t, Scene* scene, Orientation orientation) {
    auto* transition = new TransitionSceneOriented();
    if (!transition->initWithDuration(t, scene, orientation)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionSceneOriented::initWithDuration(float t, Scene* scene, Orientation orientation) {
    if (!TransitionScene::initWithDuration(t, scene))
        return false;
    _orientation = orientation;
    return true;
}

} // namespace engine
