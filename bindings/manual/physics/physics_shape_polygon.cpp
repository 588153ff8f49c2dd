// cc.PhysicsShapePolygon: created from points, its area and moment, its points.

#include "bindings/manual/physics/points.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "lua_engine_physics_auto.h"

using engine::PhysicsMaterial;
using engine::Vec2;

// Arguments are points, optional material and optional offset, the true flag choosing a point over
// a border number. Left out, the offset is zero and the material is the shape default, not the
// body one.
int lua_manual_physics_PhysicsShapePolygon_create(lua_State* L) {
    return lua_engine_physics_createFromPoints(
        L, "create", "lua_engine_physics_PhysicsShapePolygon_create", engine::PHYSICSSHAPE_MATERIAL_DEFAULT, true,
        [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2& offset, float) {
            object_to_luaval<engine::PhysicsShapePolygon>(L, "cc.PhysicsShapePolygon",
                                                          engine::PhysicsShapePolygon::create(p, n, m, offset));
        });
}

// Returns a plain number computed from the points alone, without creating a shape.
int lua_manual_physics_PhysicsShapePolygon_calculateArea(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 1)
        return lua_engine_physics_staticWrongCount(L, "calculateArea", argc, 2);
    PhysicsPointList list;
    if (!lua_engine_physics_readPoints(L, 2, &list, "lua_engine_physics_PhysicsShapePolygon_calculateArea", __LINE__))
        return 0;
    tolua_pushnumber(L, engine::PhysicsShapePolygon::calculateArea(list.points.get(), list.count));
    return 1;
}

// The mass comes first in slot 2, which moves the points to slot 3, unlike the other point
// helpers.
int lua_manual_physics_PhysicsShapePolygon_calculateMoment(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 2)
        return lua_engine_physics_staticWrongCount(L, "calculateMoment", argc, 3);
    double mass = 0;
    bool ok = luaval_to_number(L, 2, &mass);
    PhysicsPointList list;
    // Reading the points comes before && so it runs, and logs its own error, even when the mass
    // was not a number.
    ok = lua_engine_physics_readPoints(L, 3, &list, "lua_engine_physics_PhysicsShapePolygon_calculateMoment",
                                       __LINE__) &&
         ok;
    if (!ok)
        return 0;
    // The script cannot pass an offset here: it is fixed at zero. The mass is read as a double and
    // narrowed to float.
    tolua_pushnumber(L, engine::PhysicsShapePolygon::calculateMoment(static_cast<float>(mass), list.points.get(),
                                                                     list.count, Vec2::ZERO));
    return 1;
}

// The 0 means no fixed count, so the shape itself is asked how many points it has.
int lua_manual_physics_PhysicsShapePolygon_getPoints(lua_State* L) {
    return lua_engine_physics_pushPoints<engine::PhysicsShapePolygon>(L, "cc.PhysicsShapePolygon:getPoints", 0);
}
