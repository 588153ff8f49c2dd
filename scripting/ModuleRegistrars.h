#pragma once
// Registrars and openers of the binding modules that the script host calls at
// start-up. Each module provides its own definition; the ones whose module has
// not landed yet are no-ops in bindings/pending_registrars.cpp.

#include <lua.hpp>

// Run by LuaStack::init, in this order.
int lua_engine_registerAll(lua_State* L);
int lua_engine_gl_registerAll(lua_State* L);
int lua_engine_registerManual(lua_State* L);
int lua_engine_utils_registerAll(lua_State* L);
int lua_engine_math_registerAll(lua_State* L);
int lua_engine_experimental_registerAll(lua_State* L);
int lua_engine_experimental_registerManual(lua_State* L);
int lua_engine_gl_extendClass_GLNode(lua_State* L);
int lua_engine_physics_registerAll(lua_State* L);
int lua_engine_physics_registerManual(lua_State* L);
int lua_engine_deprecated_registerAll(lua_State* L);
int lua_engine_deprecated_registerManual(lua_State* L);

// Run by the simple-audio and network openers.
int lua_engine_simpleaudio_registerAll(lua_State* L);
int lua_engine_network_registerClass_WebSocket(lua_State* L);
int lua_engine_network_extendClass_WebSocket(lua_State* L);
int lua_engine_network_registerClass_XMLHttpRequest(lua_State* L);

// Openers the application delegate calls between the network opener and the
// native extras opener.
int lua_engine_builder_openModule(lua_State* L);
int lua_engine_studio_openModule(lua_State* L);
int lua_engine_ui_openModule(lua_State* L);
int lua_engine_extension_openModule(lua_State* L);
int lua_engine_spine_openModule(lua_State* L);
int lua_engine_3d_openModule(lua_State* L);
int lua_engine_audioengine_openModule(lua_State* L);

// Run by lua_engine_addons_openModule, in this order.
int lua_engine_nodeext_registerAll(lua_State* L);
int lua_engine_extra_registerAll(lua_State* L);
int lua_engine_extension_filter_registerAll(lua_State* L);
int lua_engine_extension_nanovg_registerClass_NVGNode(lua_State* L);
int lua_engine_extension_nanovg_registerClass_NVGDrawNode(lua_State* L);
int lua_engine_extension_nanovg_extendClass_NVGDrawNode(lua_State* L);
int lua_engine_extra_registerClass_HelperFunc(lua_State* L);
