// Running Lua snippets from test fixtures; both calls leave the stack as they found it.
#pragma once

#include <string>

#include <lua.hpp>

namespace lua_test_support {

// Runs code; returns the error text, or "" when it ran cleanly.
inline std::string runChunk(lua_State* L, const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        error = message ? message : "(non-string error)";
    }
    lua_settop(L, top);
    return error;
}

// tostring(expression), or "error: " and the message when it fails.
inline std::string evalToString(lua_State* L, const std::string& expression) {
    const int top = lua_gettop(L);
    std::string result;
    const std::string code = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        result = std::string("error: ") + (message ? message : "?");
    } else {
        result = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return result;
}

} // namespace lua_test_support
