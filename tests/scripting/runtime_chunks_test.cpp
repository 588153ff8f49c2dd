// The host's own Lua chunks: the bytecode built from them loads in this
// LuaJIT and carries the chunk name and line info of the source, so errors
// and tracebacks read the same as when the source is compiled at run time.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scripting/LuaRuntimeChunkSources.h"
#include "scripting/LuaRuntimeChunks.h"

namespace {

// Source name and the set of lines with code of the function on top (popped).
std::pair<std::string, std::set<int>> runtimeChunkDebugInfo(lua_State* L) {
    lua_Debug info;
    EXPECT_NE(lua_getinfo(L, ">SL", &info), 0);
    std::set<int> lines;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lines.insert(static_cast<int>(lua_tointeger(L, -2)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return {info.source, lines};
}

TEST(RuntimeChunks, BytecodeLoadsWithTheNameAndLinesOfItsSource) {
    ASSERT_GT(kLuaRuntimeChunkSourceCount, 0u);
    lua_State* L = luaL_newstate();
    for (std::size_t i = 0; i < kLuaRuntimeChunkSourceCount; ++i) {
        const LuaRuntimeChunkSource& chunk = kLuaRuntimeChunkSources[i];
        SCOPED_TRACE(chunk.name);
        std::size_t size = 0;
        const unsigned char* bytecode = lua_runtime_chunk_bytecode(chunk.name, &size);
        ASSERT_NE(bytecode, nullptr);
        ASSERT_EQ(bytecode[0], 0x1b); // a binary chunk, not the source again
        ASSERT_EQ(luaL_loadbuffer(L, reinterpret_cast<const char*>(bytecode), size, "=another name"), 0);
        const auto fromBytecode = runtimeChunkDebugInfo(L);

        const std::string source = chunk.source();
        ASSERT_EQ(luaL_loadbuffer(L, source.data(), source.size(), chunk.name), 0);
        const auto fromSource = runtimeChunkDebugInfo(L);

        EXPECT_EQ(fromBytecode.first, chunk.name);
        EXPECT_EQ(fromBytecode.first, fromSource.first);
        EXPECT_FALSE(fromBytecode.second.empty());
        EXPECT_EQ(fromBytecode.second, fromSource.second);

        ASSERT_EQ(lua_load_runtime_chunk(L, chunk.name), 0);
        EXPECT_TRUE(lua_isfunction(L, -1));
        lua_pop(L, 1);
    }
    EXPECT_EQ(lua_runtime_chunk_bytecode("=no such chunk", nullptr), nullptr);
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(L);
}

} // namespace
