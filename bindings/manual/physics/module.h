#pragma once
// Physics declarations other units share.

#include <lua.hpp>

// The physics functions of cc.Node (added to its class with the other node functions).
int lua_engine_Node_setPhysicsBody(lua_State* L);
int lua_engine_Node_removeFromPhysicsWorld(lua_State* L);
int lua_engine_Node_getPhysicsBody(lua_State* L);
