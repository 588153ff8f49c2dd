/*
 * Builds the root of a node tree and runs its physics step and drawing. Every create function ends
 * up in initWithSize, which sets the size and adds the default camera; the physics variant then
 * adds a world. Cameras and physics are reached through tables of function pointers, and a missing
 * function for making either is tolerated until a world is required. render draws through the
 * registered cameras, or visits the tree once by itself when there are none.
 */
#include "engine/2d/Scene.h"

#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cstdio>

#include "engine/2d/NodePhysicsHooks.h"
#include "engine/2d/SceneCameraHooks.h"
#include "engine/2d/WinSize.h"
#include "engine/base/Director.h"

namespace engine {

Scene* Scene::create() {
    Scene* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithSize(const Size& size) {
    Scene* scene = new Scene();
    if (!scene->initWithSize(size)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithPhysics() {
    Scene* scene = new Scene();
    if (!scene->initWithPhysics()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene::~Scene() {
    // The world goes first: its bodies still point at nodes of this tree.
    if (_physicsWorld)
        nodePhysicsHooks().deleteWorld(_physicsWorld);
    _physicsWorld = nullptr;
}

bool Scene::init() { return initWithSize(currentWinSize()); }

// Fails when no world can be made, so createWithPhysics returns null rather than a scene without
// physics.
bool Scene::initWithPhysics() {
    if (!init())
        return false;
    PhysicsWorld* (*makeWorld)(Scene*) = nodePhysicsHooks().makeWorld;
    if (!_physicsWorld && makeWorld)
        _physicsWorld = makeWorld(this);
    if (!_physicsWorld)
        return false;
    // Nodes added before the world existed join it now.
    updatePhysicsWorldOfSubtree();
    return true;
}

void Scene::stepPhysics(float delta) {
    if (_physicsWorld)
        nodePhysicsHooks().stepWorld(_physicsWorld, delta);
}

bool Scene::initWithSize(const Size& size) {
    setContentSize(size);
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    Camera* (*addDefaultCamera)(Scene*) = sceneCameraHooks().addDefaultCamera;
    // Running an init again keeps the existing camera instead of adding a second one.
    if (!_defaultCamera && addDefaultCamera)
        _defaultCamera = addDefaultCamera(this);
    return true;
}

std::string Scene::getDescription() const {
    // The longest text, with tag -2147483648, takes 27 characters, well within the buffer.
    char text[64];
    std::snprintf(text, sizeof(text), "<Scene | tag = %d>", _tag);
    return text;
}

void Scene::addCamera(Camera* camera) {
    // A camera registered twice would otherwise be drawn twice in a frame.
    if (std::find(_cameras.begin(), _cameras.end(), camera) == _cameras.end()) {
        _cameras.push_back(camera);
    }
}

void Scene::removeCamera(Camera* camera) {
    // Removing a camera that isn't registered changes nothing.
    _cameras.erase(std::remove(_cameras.begin(), _cameras.end(), camera), _cameras.end());
}

void Scene::addLight(BaseLight* light) {
    if (std::find(_lights.begin(), _lights.end(), light) == _lights.end())
        _lights.push_back(light);
}

void Scene::removeLight(BaseLight* light) {
    _lights.erase(std::remove(_lights.begin(), _lights.end(), light), _lights.end());
}

const std::vector<Camera*>& Scene::getCameras() {
    // Depth may change at any time: sorted on every look, stable for equal depths.
    if (_cameras.size() > 1)
        sceneCameraHooks().sortByDepth(&_cameras);
    return _cameras;
}

void Scene::render(Renderer* renderer) {
    // A copy, because nodes visited during drawing may register or remove cameras and so change
    // the member list.
    const std::vector<Camera*> cameras = getCameras();
    if (cameras.empty()) {
        // Without cameras the tree is still visited when the renderer is null; only the flush is
        // skipped.
        visit(renderer, Mat4::IDENTITY, 0);
        if (renderer)
            renderer->render();
        return;
    }
    const SceneCameraHooks& cameraHooks = sceneCameraHooks();
    cameraHooks.renderThrough(this, cameras, renderer);
    if (_physicsWorld)
        nodePhysicsHooks().drawWorldDebug(_physicsWorld, renderer);
    // Cleared only after the debug drawing, which runs while the last camera drawn is still the
    // visiting one.
    cameraHooks.setVisitingCamera(nullptr);
}

} // namespace engine
