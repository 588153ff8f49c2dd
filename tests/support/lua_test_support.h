// Running Lua snippets and reading globals from test fixtures; every call
// leaves the stack as it found it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

namespace lua_test_support {

// The text of an error value: the message, or a note when it is not a string.
inline std::string errorText(lua_State* L, int index) {
    const char* message = lua_tostring(L, index);
    return message ? message : "(non-string error)";
}

// Runs code; returns the error text, or "" when it ran cleanly.
inline std::string runChunk(lua_State* L, const std::string& code) {
    const int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        error = errorText(L, -1);
    lua_settop(L, top);
    return error;
}

// tostring(expression), or "error: " and the message when it fails.
inline std::string evalToString(lua_State* L, const std::string& expression) {
    const int top = lua_gettop(L);
    std::string result;
    const std::string code = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        result = "error: " + errorText(L, -1);
    } else {
        const char* text = lua_tostring(L, -1);
        result = text ? text : "nil";
    }
    lua_settop(L, top);
    return result;
}

// Runs code, named chunkName (by default the code itself, as luaL_loadstring
// names it); returns its results as tostring() gives them, joined by ",", or
// "error: <message>" when it fails.
inline std::string runJoined(lua_State* L, const std::string& code, const char* chunkName = nullptr) {
    const int top = lua_gettop(L);
    std::string out;
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName ? chunkName : code.c_str()) != 0 ||
        lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        out = "error: " + errorText(L, -1);
    } else {
        for (int i = top + 1; i <= lua_gettop(L); ++i) {
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            const char* text = lua_tostring(L, -1);
            if (i > top + 1)
                out += ",";
            out += text ? text : "(tostring gave no string)";
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return out;
}

// Runs code; a failure fails the test with the message and the code.
inline void runLua(lua_State* L, const std::string& code) {
    const std::string error = runChunk(L, code);
    if (!error.empty())
        ADD_FAILURE() << "script failed: " << error << "\n" << code;
}

// The global's text (numbers as Lua prints them), or "" when it is neither string nor number.
inline std::string globalString(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    std::size_t length = 0;
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    std::string value = text ? std::string(text, length) : std::string();
    lua_pop(L, 1);
    return value;
}

// The global as a number; 0 when it is not one.
inline double globalNumber(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

} // namespace lua_test_support
