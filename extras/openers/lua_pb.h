#pragma once

#include <lua.hpp>

// Opens `pb` (protocol-buffer wire primitives and the buffer type
// "protobuf.IOString") as a global table; leaves the table on the stack.
int luaopen_pb(lua_State* L);
