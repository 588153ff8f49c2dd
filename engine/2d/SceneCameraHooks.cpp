/*
 * Holds the process-wide camera hook table, replaced as a whole by its setter, and the visiting
 * flag, which has external linkage for the header's inline reader.
 */
#include "engine/2d/SceneCameraHooks.h"

namespace engine {

namespace scene_camera_detail {
VisitingCameraFlag visiting;
} // namespace scene_camera_detail

namespace {
SceneCameraHooks g_sceneCameraHooks;
} // namespace

void setSceneCameraHooks(const SceneCameraHooks& hooks) { g_sceneCameraHooks = hooks; }

const SceneCameraHooks& sceneCameraHooks() { return g_sceneCameraHooks; }

void setVisitingCameraFlag(bool any, unsigned short flag) {
    scene_camera_detail::visiting.any = any;
    scene_camera_detail::visiting.flag = flag;
}

} // namespace engine
