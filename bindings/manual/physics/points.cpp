/*
 * Turns a script's point list into a native array that the caller's list owns, and reports wrong
 * argument counts for static calls.
 */
#include "bindings/manual/physics/points.h"

#include "engine/base/Log.h"

bool lua_engine_physics_readPoints(lua_State* L, int lo, PhysicsPointList* out, const char* binding, int line) {
    engine::Vec2* raw = nullptr;
    int count = 0;
    const bool ok = luaval_to_array_of_vec2(L, lo, &raw, &count);
    out->points.reset(raw);
    // Without an array the count is forced to 0, so the list never claims points it lacks.
    out->count = raw ? count : 0;
    if (!raw) {
        engine::log("lua: ERROR: File %s: Line: %d, Function: %s", __FILE__, line, binding);
        engine::log("Invalid Native Object");
    }
    return ok;
}

int lua_engine_physics_staticWrongCount(lua_State* L, const char* name, int argc, int expected) {
    return binding_wrong_count(L, WrongCount::Static, name, argc, expected);
}
