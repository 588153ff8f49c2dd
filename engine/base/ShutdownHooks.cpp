#include "engine/base/ShutdownHooks.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

std::vector<ShutdownHook>& shutdownHooks() {
    static std::vector<ShutdownHook> hooks;
    return hooks;
}

} // namespace

void addShutdownHook(ShutdownHook hook) {
    std::vector<ShutdownHook>& hooks = shutdownHooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

void runShutdownHooks() {
    // A copy: a hook may start or stop a service that adds a hook.
    const std::vector<ShutdownHook> hooks = shutdownHooks();
    for (ShutdownHook hook : hooks)
        hook();
}

} // namespace engine
