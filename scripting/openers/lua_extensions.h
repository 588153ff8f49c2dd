#pragma once
// Openers of the script modules that the application delegate opens after the
// script engine exists, and the package.preload entries of the Lua extension
// modules. Every opener registers into the globals only when "_G" is a table.

#include <lua.hpp>

// package.preload: cjson, zlib, pack, lfs, lsqlite3 (in that order); then opens `pb`.
void preload_lua_extensions(lua_State* L);
// package.preload: socket.core, mime.core, then LuaSocket's Lua modules.
void preload_luasocket_modules(lua_State* L);
// package.preload: the compiled chunks of LuaSocket's ten Lua modules.
void preload_luasocket_scripts(lua_State* L);

int lua_engine_simpleaudio_openModule(lua_State* L);
int lua_engine_network_openModule(lua_State* L);
// Works on the script engine's state: the extension preloads, then the native extras.
int lua_engine_addons_openModule();
