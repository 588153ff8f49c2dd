#pragma once

#include <cstddef>
#include <string>

// A Lua chunk of the host's own, under its chunk name ("=tolua_class_index").
struct LuaRuntimeChunkSource {
    const char* name;
    std::string (*source)();
};

extern const LuaRuntimeChunkSource kLuaRuntimeChunkSources[];
extern const std::size_t kLuaRuntimeChunkSourceCount;

// The source of the named chunk; empty when there is none of that name.
std::string lua_runtime_chunk_source(const char* chunkName);
