/*
 * Turns a script call's arguments into one text by their Lua types; no __tostring metamethod runs,
 * so tables show just "table".
 */
#include "scripting/LuaPrint.h"

#include "engine/base/Log.h"

namespace {

std::string pieceOf(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TTABLE:
            return "table";
        case LUA_TNONE:
            return "none";
        case LUA_TNIL:
            return "nil";
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TFUNCTION:
            return "function";
        case LUA_TLIGHTUSERDATA:
            return "lightuserdata";
        case LUA_TTHREAD:
            return "thread";
        default: {
            std::size_t length = 0;
            // Strings and numbers convert here, a number's stack slot becoming a string; full
            // userdata gives null and falls through to its type name.
            if (const char* text = lua_tolstring(L, index, &length))
                return std::string(text, length);
            return lua_typename(L, lua_type(L, index));
        }
    }
}

} // namespace

std::string lua_print_text(lua_State* L) {
    std::string text;
    // The count includes nil arguments: (1, nil, true) gives three pieces and two tabs, no
    // arguments an empty text.
    int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            text += '\t';
        text += pieceOf(L, i);
    }
    return text;
}

int lua_print(lua_State* L) {
    lua_print_text(L);
    return 0;
}

int lua_release_print(lua_State* L) {
    engine::logLine("[LUA-print] " + lua_print_text(L)); // whole: its NULs are shown, not an end
    return 0;
}
