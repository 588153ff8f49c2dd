#pragma once
// The extension module: its opener and the hand-written additions to its
// generated classes.

#include <lua.hpp>

int lua_engine_extension_openModule(lua_State* L);
int lua_engine_extension_registerManual(lua_State* L);
int lua_engine_extension_extendClass_Control(lua_State* L);
// Steps 2 and 5 to 8 of the manual registrar.
int lua_engine_extension_extendClass_AssetsAndParticles(lua_State* L, int step);
int lua_engine_extension_extendClass_ScrollView(lua_State* L);
int lua_engine_extension_extendClass_TableView(lua_State* L);
