// cc.PhysicsShape's polygon helpers on point lists.

#include "bindings/manual/physics/points.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "lua_engine_physics_auto.h"

using engine::Vec2;

// The call is static, so slot 1 holds the class and the points start at slot 2. A failed
// conversion returns no value.
int lua_manual_physics_PhysicsShape_getPolyonCenter(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 1)
        return lua_engine_physics_staticWrongCount(L, "getPolyonCenter", argc, 2);
    PhysicsPointList list;
    if (!lua_engine_physics_readPoints(L, 2, &list, "lua_engine_physics_PhysicsShape_getPolyonCenter", __LINE__))
        return 0;
    vec2_to_luaval(L, engine::PhysicsShape::getPolyonCenter(list.points.get(), list.count));
    return 1;
}

// The engine call moves the points inside the native array read from the script, and that changed
// array is then pushed as the result.
int lua_manual_physics_PhysicsShape_recenterPoints(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return lua_engine_physics_staticWrongCount(L, "recenterPoints", argc, 2);
    PhysicsPointList list;
    bool ok = lua_engine_physics_readPoints(L, 2, &list, "lua_engine_physics_PhysicsShape_recenterPoints", __LINE__);
    Vec2 center = Vec2::ZERO;
    // The conversion stands before && so that it runs even if the points failed, while an earlier
    // failure is still kept. With one argument the center stays at zero.
    if (argc == 2)
        ok = luaval_to_vec2(L, 3, &center) && ok;
    if (!ok)
        return 0;
    engine::PhysicsShape::recenterPoints(list.points.get(), list.count, center);
    vec2_array_to_luaval(L, list.points.get(), list.count);
    return 1;
}
