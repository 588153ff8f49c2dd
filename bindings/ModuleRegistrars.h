#pragma once
// Registrars and openers of the binding modules, which the program hands the
// script host in its start-up order. Each module provides its own definition.

#include <lua.hpp>

// Registrars of the script stack's start-up (the globals table on top).
int lua_engine_registerAll(lua_State* L);
int lua_engine_gl_registerAll(lua_State* L);
int lua_engine_utils_registerAll(lua_State* L);
int lua_engine_math_registerAll(lua_State* L);
int lua_engine_experimental_registerAll(lua_State* L);
int lua_engine_physics_registerAll(lua_State* L);
int lua_engine_physics_registerManual(lua_State* L);
int lua_engine_deprecated_registerAll(lua_State* L);
int lua_engine_deprecated_registerManual(lua_State* L);

// Run by the simple-audio opener, into module "cc".
int lua_engine_simpleaudio_registerAll(lua_State* L);

// Openers the application delegate calls once the script engine exists, in
// this order (bindings/BindingModules.cpp). Each registers into the globals
// only when "_G" is a table, and leaves the stack as it found it.
int lua_engine_simpleaudio_openModule(lua_State* L);
// The WebSocket and XMLHttpRequest classes.
int lua_engine_network_openModule(lua_State* L);
int lua_engine_builder_openModule(lua_State* L);
int lua_engine_studio_openModule(lua_State* L);
int lua_engine_ui_openModule(lua_State* L);
int lua_engine_extension_openModule(lua_State* L);
int lua_engine_spine_openModule(lua_State* L);
int lua_engine_3d_openModule(lua_State* L);
int lua_engine_audioengine_openModule(lua_State* L);
