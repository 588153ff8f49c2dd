#pragma once

#include <vector>

namespace engine {

class Camera;
class Renderer;
class Scene;

// What scenes ask of cameras, which sit above them (3d/): the camera family
// fills these in (connectSceneCameras, 3d/Camera.h) when the director is
// made, before any node. They are called once per scene a frame, never per
// node.
struct SceneCameraHooks {
    // Made and added to the scene as a child.
    Camera* (*addDefaultCamera)(Scene* scene) = nullptr;
    // Lowest depth first, stable for equal depths.
    void (*sortByDepth)(std::vector<Camera*>* cameras) = nullptr;
    // Draws the scene once per visible camera of the list (sorted); the last
    // one drawn stays the visiting camera.
    void (*renderThrough)(Scene* scene, const std::vector<Camera*>& cameras, Renderer* renderer) = nullptr;
    void (*setVisitingCamera)(Camera* camera) = nullptr;
};

void setSceneCameraHooks(const SceneCameraHooks& hooks);
const SceneCameraHooks& sceneCameraHooks();

// The flag of the camera drawing now (Camera::setVisitingCamera keeps it):
// a node is drawn only when its camera mask has it. Read inline, once per
// node drawn.
struct VisitingCameraFlag {
    bool any = false;
    unsigned short flag = 0;
};

namespace scene_camera_detail {
extern VisitingCameraFlag visiting;
} // namespace scene_camera_detail

inline const VisitingCameraFlag& visitingCameraFlag() { return scene_camera_detail::visiting; }
void setVisitingCameraFlag(bool any, unsigned short flag);

} // namespace engine
