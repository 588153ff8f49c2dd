#pragma once
// The package.preload entries of the Lua extension modules, which the
// program's openers install.

#include <lua.hpp>

// package.preload: cjson, zlib, pack, lfs, lsqlite3 (in that order); then opens `pb`.
void preload_lua_extensions(lua_State* L);
// package.preload: socket.core, mime.core, then LuaSocket's Lua modules.
void preload_luasocket_modules(lua_State* L);
// package.preload: the compiled chunks of LuaSocket's ten Lua modules.
void preload_luasocket_scripts(lua_State* L);
