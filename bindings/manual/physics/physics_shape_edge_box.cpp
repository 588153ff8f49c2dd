// cc.PhysicsShapeEdgeBox:getPoints, read as an edge polygon's.

#include "bindings/manual/physics/points.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "lua_engine_physics_auto.h"

// Self is checked as engine::PhysicsShapeEdgePolygon, under that class's label, and the count
// comes from getPointsCount.
int lua_manual_physics_PhysicsShapeEdgeBox_getPoints(lua_State* L) {
    return lua_manual_physics_PhysicsShapeEdgePolygon_getPoints(L);
}
