/*
 * Tries a chunk's prebuilt bytecode, then its source; one value, the function or an error message,
 * stays pushed.
 */
#include "scripting/LuaRuntimeChunks.h"

#include <string>

#include "scripting/LuaRuntimeChunkSources.h"

int lua_load_runtime_chunk(lua_State* L, const char* chunkName) {
    std::size_t size = 0;
    if (const unsigned char* bytecode = lua_runtime_chunk_bytecode(chunkName, &size)) {
        if (luaL_loadbuffer(L, reinterpret_cast<const char*>(bytecode), size, chunkName) == 0)
            return 0;
        lua_pop(L, 1); // bytecode of another LuaJIT: this one compiles the source
    }
    // An unknown name gives empty source, which loads as a function that does nothing.
    const std::string source = lua_runtime_chunk_source(chunkName);
    return luaL_loadbuffer(L, source.data(), source.size(), chunkName);
}
