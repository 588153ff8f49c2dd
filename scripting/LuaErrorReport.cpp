#include "scripting/LuaErrorReport.h"

#include <string>

#include "engine/base/Log.h"

int lua_describe_error(lua_State* L) {
    if (!lua_isstring(L, 1))
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    else
        lua_pushvalue(L, 1);
    // debug.traceback(message, 2): level 2 skips this handler.
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_insert(L, -2);
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

void lua_report_error(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : nullptr;
    std::string message = text ? std::string(text, length) : std::string("(error object is not a string)");
    engine::log("[LUA ERROR] %s", message.c_str());
}
