// Cameras as scenes use them (2d/SceneCameraHooks.h): each scene has a
// default camera and draws once per camera, lowest depth first.
#include <algorithm>

#include "engine/2d/Scene.h"
#include "engine/2d/SceneCameraHooks.h"
#include "engine/3d/Camera.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {

Camera* addDefaultSceneCamera(Scene* scene) {
    Camera* camera = Camera::create();
    scene->addChild(camera);
    return camera;
}

void sortSceneCamerasByDepth(std::vector<Camera*>* cameras) {
    std::stable_sort(cameras->begin(), cameras->end(),
                     [](const Camera* a, const Camera* b) { return a->getDepth() < b->getDepth(); });
}

void renderSceneThroughCameras(Scene* scene, const std::vector<Camera*>& cameras, Renderer* renderer) {
    Director* director = Director::getInstance();
    bool first = true;
    for (Camera* camera : cameras) {
        if (!camera->isVisible())
            continue;
        Camera::setVisitingCamera(camera);
        // Every camera draws with its own view and projection, so moving it
        // moves the picture; a game that loads its own projection keeps it
        // for the cameras that follow the director.
        const bool ownMatrices =
            !camera->followsDirector() || director->getProjection() != Director::Projection::CUSTOM;
        director->pushMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        if (ownMatrices)
            director->loadMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
                                 camera->getViewProjectionMatrix());
        if (renderer) {
            renderer->noteViewProjection(director->getMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));
            // Each camera's 3D is hidden only by its own: depth starts afresh.
            if (!first)
                renderer->clearDepth();
        }
        first = false;
        scene->visit(renderer, Mat4::IDENTITY, 0);
        if (renderer)
            renderer->render();
        director->popMatrix(Director::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }
}

} // namespace

void connectSceneCameras() {
    SceneCameraHooks hooks;
    hooks.addDefaultCamera = addDefaultSceneCamera;
    hooks.sortByDepth = sortSceneCamerasByDepth;
    hooks.renderThrough = renderSceneThroughCameras;
    hooks.setVisitingCamera = &Camera::setVisitingCamera;
    setSceneCameraHooks(hooks);
}

} // namespace engine
