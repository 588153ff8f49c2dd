#pragma once
// Registrars and openers of the native extras.

#include <lua.hpp>

#include "scripting/LuaModuleList.h"

// The extras' openers, in the order the program runs them after the binding
// modules' openers.
const LuaModuleList& extrasOpeners();
// LuaSocket's preloads (socket.core, mime.core, its Lua modules), when "_G"
// is a table. Leaves the stack as it found it.
int lua_engine_luasocket_openModule(lua_State* L);
// The extension preloads, then the native extras below when "_G" is a table.
// Leaves the stack as it found it.
int lua_engine_addons_openModule(lua_State* L);

// Registrars the addons opener runs with the globals table on top, in this order.
int lua_engine_nodeext_registerAll(lua_State* L);
int lua_engine_extra_registerAll(lua_State* L);
int lua_engine_extension_filter_registerAll(lua_State* L);
// Both vector node classes into module "cc".
int lua_engine_extension_nanovg_registerAll(lua_State* L);
// Called inside module "cc" (tolua_beginmodule).
int lua_engine_extension_nanovg_registerClass_NVGNode(lua_State* L);
int lua_engine_extension_nanovg_registerClass_NVGDrawNode(lua_State* L);
// cc.NVGDrawNode's functions that take a Lua array of points.
int lua_engine_extension_nanovg_NVGDrawNode_setPoints(lua_State* L);
int lua_engine_extension_nanovg_NVGDrawNode_drawPoints(lua_State* L);
int lua_engine_extension_nanovg_NVGDrawNode_drawPolygon(lua_State* L);
int lua_engine_extension_nanovg_NVGDrawNode_drawSolidPolygon(lua_State* L);
int lua_engine_extra_registerClass_HelperFunc(lua_State* L);
