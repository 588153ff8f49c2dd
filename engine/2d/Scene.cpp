#include "engine/2d/Scene.h"

#include "engine/renderer/Renderer.h"

#include <cstdio>

#include "engine/2d/WinSize.h"
#include "engine/3d/Camera.h"
#include "engine/physics/PhysicsWorld.h"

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
    delete _physicsWorld;
    _physicsWorld = nullptr;
}

bool Scene::init() { return initWithSize(currentWinSize()); }

bool Scene::initWithPhysics() {
    if (!init())
        return false;
    if (!_physicsWorld)
        _physicsWorld = PhysicsWorld::construct(this);
    if (!_physicsWorld)
        return false;
    // Nodes added before the world existed join it now.
    updatePhysicsWorldOfSubtree();
    return true;
}

void Scene::stepPhysics(float delta) {
    if (_physicsWorld)
        _physicsWorld->update(delta);
}

bool Scene::initWithSize(const Size& size) {
    setContentSize(size);
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (!_defaultCamera) {
        _defaultCamera = Camera::create();
        addChild(_defaultCamera);
    }
    return true;
}

std::string Scene::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof(text), "<Scene | tag = %d>", _tag);
    return text;
}

void Scene::render(Renderer* renderer) {
    visit(renderer, Mat4::IDENTITY, 0);
    if (renderer)
        renderer->render();
}

} // namespace engine
