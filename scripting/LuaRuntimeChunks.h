#pragma once

#include <cstddef>

#include <lua.hpp>

// The host's own Lua chunks (LuaRuntimeChunkSources.h) are compiled to
// bytecode when the host is built, which spares every start the parser.
// Loads the named chunk from that bytecode, or from its source when this
// LuaJIT refuses the bytecode (another version at run time). Status and
// stack as luaL_loadbuffer.
int lua_load_runtime_chunk(lua_State* L, const char* chunkName);

// The build-time bytecode of the named chunk (generated); null when none.
const unsigned char* lua_runtime_chunk_bytecode(const char* chunkName, std::size_t* size);
