#include "scripting/LuaErrorReport.h"

#include <string>

#include "engine/base/Log.h"
#include "scripting/LuaRuntimeChunks.h"

void lua_report_error(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : nullptr;
    std::string message = text ? std::string(text, length) : std::string("(error object is not a string)");
    engine::log("[LUA ERROR] %s", message.c_str());
}

namespace {

// Pushes the error at index 1 as text, followed by the traceback of the
// failing state when the debug library is there.
void pushErrorDescription(lua_State* L) {
    if (!lua_isstring(L, 1))
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    else
        lua_pushvalue(L, 1);
    // debug.traceback(message, 2): level 2 skips the message handler.
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_insert(L, -2);
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
}

// The host's message handler when the game has none: the description is
// written to the log at once and stays the call's error value.
int describeAndReportError(lua_State* L) {
    pushErrorDescription(L);
    lua_report_error(L, -1);
    return 1;
}

// Upvalue 1: the handler's global name. Returns the handler to call.
int pickErrorHandler(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1))
        return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1))
        return 1;
    lua_pop(L, 1);
    lua_pushcfunction(L, describeAndReportError);
    return 1;
}

} // namespace

void lua_push_error_handler_caller(lua_State* L, const char* globalName) {
    lua_load_runtime_chunk(L, "=error handler caller");
    lua_pushstring(L, globalName);
    lua_pushcclosure(L, pickErrorHandler, 1);
    lua_call(L, 1, 1);
}
