/*
 * Logs refused values and returns the check's answer unchanged, so callers can test it inline.
 */
#include "engine/physics/PhysicsHelper.h"

#include "engine/base/Log.h"

namespace engine {
namespace physics_helper {

bool accept(bool ok, const char* where, const char* what) {
    if (!ok)
        log("%s: refused %s", where, what);
    return ok;
}

} // namespace physics_helper
} // namespace engine
