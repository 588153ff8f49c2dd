// cc.PhysicsShapeEdgePolygon: created from points, and its points.

#include "bindings/manual/physics/points.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "lua_engine_physics_auto.h"

using engine::PhysicsMaterial;
using engine::Vec2;

// Arguments are points, optional material and optional border. A given material replaces the shape
// default entirely: the helper starts from a blank PhysicsMaterial before reading it.
int lua_manual_physics_PhysicsShapeEdgePolygon_create(lua_State* L) {
    return lua_engine_physics_createFromPoints(
        L, "create", "lua_engine_physics_PhysicsShapeEdgePolygon_create", engine::PHYSICSSHAPE_MATERIAL_DEFAULT, false,
        [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2&, float border) {
            object_to_luaval<engine::PhysicsShapeEdgePolygon>(L, "cc.PhysicsShapeEdgePolygon",
                                                              engine::PhysicsShapeEdgePolygon::create(p, n, m, border));
        });
}

// A fixed count of 0 tells the helper to size its array from getPointsCount, as the number of
// points varies per shape.
int lua_manual_physics_PhysicsShapeEdgePolygon_getPoints(lua_State* L) {
    return lua_engine_physics_pushPoints<engine::PhysicsShapeEdgePolygon>(L, "cc.PhysicsShapeEdgePolygon:getPoints", 0);
}
