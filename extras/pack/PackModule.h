#pragma once
// The `pack` script module: string.pack and string.unpack for binary records.
// The host stores the opener in package.preload.

#include <lua.hpp>

// Adds pack and unpack to the string table; returns no value.
int luaopen_pack(lua_State* L);
