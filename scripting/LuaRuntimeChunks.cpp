#include "scripting/LuaRuntimeChunks.h"

#include <mutex>
#include <unordered_map>

namespace {

struct RuntimeChunkDumps {
    std::mutex guard;
    // Chunk name -> bytecode; an entry is never changed once made.
    std::unordered_map<std::string, std::string> bytecode;
};

RuntimeChunkDumps& runtimeChunkDumps() {
    static RuntimeChunkDumps instance;
    return instance;
}

int appendRuntimeChunkBytes(lua_State*, const void* bytes, std::size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return 0;
}

const std::string* dumpedRuntimeChunk(const char* chunkName) {
    RuntimeChunkDumps& dumps = runtimeChunkDumps();
    std::lock_guard<std::mutex> lock(dumps.guard);
    auto found = dumps.bytecode.find(chunkName);
    return found == dumps.bytecode.end() ? nullptr : &found->second;
}

// The function on top was compiled from the chunk's source: keeps its bytecode.
void keepRuntimeChunk(lua_State* L, const char* chunkName) {
    std::string bytecode;
    if (lua_dump(L, appendRuntimeChunkBytes, &bytecode) != 0 || bytecode.empty())
        return;
    RuntimeChunkDumps& dumps = runtimeChunkDumps();
    std::lock_guard<std::mutex> lock(dumps.guard);
    dumps.bytecode.emplace(chunkName, std::move(bytecode));
}

} // namespace

int lua_load_runtime_chunk(lua_State* L, const char* chunkName, const char* source, std::size_t size) {
    if (const std::string* bytecode = dumpedRuntimeChunk(chunkName))
        return luaL_loadbuffer(L, bytecode->data(), bytecode->size(), chunkName);
    const int status = luaL_loadbuffer(L, source, size, chunkName);
    if (status == 0)
        keepRuntimeChunk(L, chunkName);
    return status;
}

int lua_load_runtime_chunk(lua_State* L, const char* chunkName, std::string (*makeSource)()) {
    if (const std::string* bytecode = dumpedRuntimeChunk(chunkName))
        return luaL_loadbuffer(L, bytecode->data(), bytecode->size(), chunkName);
    const std::string source = makeSource();
    return lua_load_runtime_chunk(L, chunkName, source.data(), source.size());
}
