#include "engine/2d/Scene.h"

#include "engine/renderer/Renderer.h"

#include <cstdio>

#include "engine/2d/WinSize.h"
#include "engine/3d/Camera.h"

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

bool Scene::init() { return initWithSize(currentWinSize()); }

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
