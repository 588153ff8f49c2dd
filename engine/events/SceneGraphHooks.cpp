#include "engine/events/SceneGraphHooks.h"

namespace engine {

namespace {
// Constant-initialised, so it is in place before any registration runs.
SceneGraphHooks g_sceneGraphHooks;
} // namespace

void setSceneGraphHooks(const SceneGraphHooks& hooks) { g_sceneGraphHooks = hooks; }

const SceneGraphHooks& sceneGraphHooks() { return g_sceneGraphHooks; }

} // namespace engine
