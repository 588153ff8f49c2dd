#pragma once
// The two script functions of the pack module.

#include <lua.hpp>

namespace pack {

int packValues(lua_State* L);   // string.pack(format, ...)
int unpackValues(lua_State* L); // string.unpack(data, format [, init])

} // namespace pack
