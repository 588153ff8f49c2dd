#pragma once
// The program's script modules: which registrars and openers run, and in
// which order scripts see them appear. The script host and the application
// delegate get these lists; neither knows a module by name.

#include <lua.hpp>

#include "scripting/LuaModuleList.h"

struct ScriptModules {
    // Run by LuaStack::init with the globals table on top.
    LuaModuleList registrars;
    // Run by the application delegate on the script engine's state, once it exists.
    LuaModuleList openers;
};

// Every module of this program, in start-up order.
const ScriptModules& programScriptModules();

// Openers of the program's module groups. Each registers into the globals
// only when "_G" is a table, and leaves the stack as it found it.
int lua_engine_simpleaudio_openModule(lua_State* L);
// LuaSocket's preloads, then the WebSocket and XMLHttpRequest classes.
int lua_engine_network_openModule(lua_State* L);
// The extension preloads, then the native extras.
int lua_engine_addons_openModule(lua_State* L);
