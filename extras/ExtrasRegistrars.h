#pragma once
// Registrars of the native extras, which the program's native extras opener
// runs with the globals table on top, in this order.

#include <lua.hpp>

int lua_engine_nodeext_registerAll(lua_State* L);
int lua_engine_extra_registerAll(lua_State* L);
int lua_engine_extension_filter_registerAll(lua_State* L);
// Called inside module "cc" (tolua_beginmodule).
int lua_engine_extension_nanovg_registerClass_NVGNode(lua_State* L);
int lua_engine_extension_nanovg_registerClass_NVGDrawNode(lua_State* L);
int lua_engine_extension_nanovg_extendClass_NVGDrawNode(lua_State* L);
int lua_engine_extra_registerClass_HelperFunc(lua_State* L);
