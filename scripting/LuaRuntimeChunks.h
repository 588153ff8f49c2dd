#pragma once

#include <cstddef>
#include <string>

#include <lua.hpp>

// The host's own Lua chunks (a fixed source under a name of its own, such as
// the class runtime's events): compiled once per process and loaded from
// their bytecode into every later state, which skips the parser. The source
// is only asked for when the chunk is first compiled. Status and stack as
// luaL_loadbuffer.
int lua_load_runtime_chunk(lua_State* L, const char* chunkName, std::string (*makeSource)());
int lua_load_runtime_chunk(lua_State* L, const char* chunkName, const char* source, std::size_t size);
