/*
 * Keeps one file-local set of action hooks, replaced whole by the setter and read by reference.
 */
#include "engine/2d/NodeActionHost.h"

namespace engine {

namespace {
NodeActionHooks g_nodeActionHooks;
} // namespace

void setNodeActionHooks(const NodeActionHooks& hooks) { g_nodeActionHooks = hooks; }

const NodeActionHooks& nodeActionHooks() { return g_nodeActionHooks; }

} // namespace engine
