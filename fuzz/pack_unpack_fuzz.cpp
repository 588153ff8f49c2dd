// libFuzzer target: arbitrary bytes as the format, the data and the start
// position of string.unpack, then whatever unpacked packed again with the same
// format. Script errors are fine; crashes and memory errors are not.
#include "extras/pack/PackModule.h"

#include <cstddef>
#include <cstdint>

namespace {

lua_State* fuzzState() {
    static lua_State* L = [] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        lua_pushcfunction(state, luaopen_pack);
        lua_call(state, 0, 0);
        return state;
    }();
    return L;
}

// Input: [format length][start position][format bytes][data bytes].
int unpackThenRepack(lua_State* L) {
    size_t size = 0;
    const char* input = lua_tolstring(L, 1, &size);
    size_t formatLength = static_cast<unsigned char>(input[0]);
    int init = static_cast<signed char>(input[1]);
    const char* rest = input + 2;
    size_t restLength = size - 2;
    if (formatLength > restLength) {
        formatLength = restLength;
    }
    lua_settop(L, 1);
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "unpack"); // 3
    lua_pushlstring(L, rest + formatLength, restLength - formatLength);
    lua_pushlstring(L, rest, formatLength);
    lua_pushinteger(L, init);
    lua_call(L, 3, LUA_MULTRET); // errors go to the protected caller
    int results = lua_gettop(L) - 2;
    luaL_checkstack(L, results + 2, "too many values to pack again");
    lua_getfield(L, 2, "pack");
    lua_pushlstring(L, rest, formatLength);
    for (int i = 2; i <= results; ++i) {
        lua_pushvalue(L, 2 + i);
    }
    lua_call(L, results, 1);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    lua_State* L = fuzzState();
    lua_pushcfunction(L, unpackThenRepack);
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    lua_pcall(L, 1, 0, 0);
    lua_settop(L, 0);
    return 0;
}
