#pragma once

#include <lua.hpp>

// cc.LuaLoadChunksFromZIP and the node touch functions of cc.Node; called by
// the native extras opener with the global table on top of the stack.
int lua_engine_nodeext_registerAll(lua_State* L);

// Stores the touch functions in the class metatable of cc.Node, when there is one.
int lua_engine_nodeext_extendClass_Node(lua_State* L);
