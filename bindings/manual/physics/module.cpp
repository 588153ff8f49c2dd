// The hand-written part of the physics classes' start-up, run after their
// generated registrar: worlds and joints as plain classes, the world's debug
// draw constants and PHYSICS_INFINITY.

#include "bindings/ModuleRegistrars.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "scripting/tolua/tolua.h"

using engine::PhysicsWorld;

int lua_engine_physics_registerManual(lua_State* L) {
    if (!L)
        return 0;
    // Deleted worlds and joints empty their boxes.
    tolua_plain_class(L, "cc.PhysicsWorld");
    tolua_plain_class(L, "cc.PhysicsJoint");

    lua_pushstring(L, "cc.PhysicsWorld");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        const struct {
            const char* name;
            int value;
        } constants[] = {
            {"DEBUGDRAW_NONE", PhysicsWorld::DEBUGDRAW_NONE},   {"DEBUGDRAW_SHAPE", PhysicsWorld::DEBUGDRAW_SHAPE},
            {"DEBUGDRAW_JOINT", PhysicsWorld::DEBUGDRAW_JOINT}, {"DEBUGDRAW_CONTACT", PhysicsWorld::DEBUGDRAW_CONTACT},
            {"DEBUGDRAW_ALL", PhysicsWorld::DEBUGDRAW_ALL},
        };
        for (const auto& constant : constants) {
            lua_pushstring(L, constant.name);
            lua_pushnumber(L, constant.value);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);

    // Start-up leaves the global table on top; a bare stack gets the global directly.
    if (lua_istable(L, -1)) {
        tolua_constant(L, "PHYSICS_INFINITY", engine::PHYSICS_INFINITY);
    } else {
        lua_pushnumber(L, engine::PHYSICS_INFINITY);
        lua_setglobal(L, "PHYSICS_INFINITY");
    }
    return 0;
}
