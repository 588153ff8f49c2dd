#pragma once
// The function lists of the hand-written physics bindings, one file per
// concern, gathered by lua_engine_physics_registerManual.

#include <lua.hpp>

extern const luaL_Reg kPhysicsBodyPointFunctions[];
extern const luaL_Reg kPhysicsShapeFunctions[];
extern const luaL_Reg kPhysicsShapeBoxFunctions[];
extern const luaL_Reg kPhysicsShapeEdgeBoxFunctions[];
extern const luaL_Reg kPhysicsShapePolygonFunctions[];
extern const luaL_Reg kPhysicsShapeEdgePolygonFunctions[];
extern const luaL_Reg kPhysicsShapeEdgeChainFunctions[];
extern const luaL_Reg kPhysicsBodyJointFunctions[];
extern const luaL_Reg kPhysicsWorldFunctions[];

// cc.EventListenerPhysicsContact:registerScriptHandler.
int lua_engine_physics_EventListenerPhysicsContact_registerScriptHandler(lua_State* L);

// The physics functions of cc.Node (added to its class with the other node functions).
int lua_engine_Node_setPhysicsBody(lua_State* L);
int lua_engine_Node_removeFromPhysicsWorld(lua_State* L);
int lua_engine_Node_getPhysicsBody(lua_State* L);
