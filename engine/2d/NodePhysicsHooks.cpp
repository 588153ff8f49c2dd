/*
 * Stores the table of physics hooks and the count of bodies on nodes.
 */
#include "engine/2d/NodePhysicsHooks.h"

namespace engine {

namespace node_physics_detail {
NodePhysicsHooks hooks;
} // namespace node_physics_detail

namespace {
int g_physicsBodiesOnNodes = 0;
} // namespace

// Replaces the whole table, so a hook left null in the argument becomes null here.
void setNodePhysicsHooks(const NodePhysicsHooks& hooks) { node_physics_detail::hooks = hooks; }

int physicsBodiesOnNodes() { return g_physicsBodiesOnNodes; }

void countPhysicsBodiesOnNodes(int change) { g_physicsBodiesOnNodes += change; }

} // namespace engine
