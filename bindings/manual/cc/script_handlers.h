#pragma once
// A script function filed under an object as its handler of one kind, the
// form the nodes' and menu items' handler functions share: (object,
// function) files it, freeing the earlier one; (object) frees it.

#include <lua.hpp>

#include "scripting/ScriptHandlerMgr.h"

int lua_engine_registerObjectHandler(lua_State* L, void* object, ScriptHandlerMgr::HandlerType kind, const char* label);
int lua_engine_unregisterObjectHandler(lua_State* L, void* object, ScriptHandlerMgr::HandlerType kind,
                                       const char* label);
