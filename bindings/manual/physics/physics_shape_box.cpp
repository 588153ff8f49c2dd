// cc.PhysicsShapeBox:getPoints.

#include "bindings/manual/physics/points.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "lua_engine_physics_auto.h"

// The fixed count of 4 sizes the array and the result, so getPointsCount is not asked for a box.
int lua_manual_physics_PhysicsShapeBox_getPoints(lua_State* L) {
    return lua_engine_physics_pushPoints<engine::PhysicsShapeBox>(L, "cc.PhysicsShapeBox:getPoints", 4);
}
