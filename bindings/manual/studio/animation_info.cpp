/*
 * Converts an animation record to a Lua table and back. Reading is lenient once a table is given:
 * a missing or unusable field becomes an empty name or index 0 rather than a failure. Each field
 * read pops its value, so the stack ends as it began.
 */
#include "bindings/manual/studio/animation_info.h"

#include <cmath>
#include <limits>

#include "scripting/tolua/tolua.h"

namespace {
// A number or numeric string truncated toward zero into 32 bits; else 0.
int indexField(lua_State* L) {
    if (!lua_isnumber(L, -1))
        return 0;
    // Truncating before the range test lets 2147483647.5 through as 2147483647, while 2147483648
    // gives 0; the later cast is then always in range.
    const double value = std::trunc(lua_tonumber(L, -1));
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}
} // namespace

void animationinfo_to_luaval(lua_State* L, const engine::studio::timeline::AnimationInfo& info) {
    if (!L)
        return;
    lua_newtable(L);
    lua_pushstring(L, "name");
    // The explicit length keeps zero bytes inside the name.
    lua_pushlstring(L, info.name.data(), info.name.size());
    lua_rawset(L, -3);
    lua_pushstring(L, "startIndex");
    lua_pushnumber(L, info.startIndex);
    lua_rawset(L, -3);
    lua_pushstring(L, "endIndex");
    lua_pushnumber(L, info.endIndex);
    lua_rawset(L, -3);
}

bool luaval_to_animationinfo(lua_State* L, int lo, engine::studio::timeline::AnimationInfo* outValue,
                             const char* funcName) {
    static_cast<void>(funcName);
    if (!L || !outValue || lo <= 0)
        return false;
    tolua_Error err{};
    if (!tolua_istable(L, lo, 0, &err))
        return false;
    lua_getfield(L, lo, "name"); // honours __index, as a table read should
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        std::size_t length = 0;
        // lua_tolstring turns a number into a string in place, which here alters the stack copy
        // and not the caller's table.
        const char* text = lua_tolstring(L, -1, &length);
        outValue->name.assign(text, length);
    } else {
        outValue->name.clear();
    }
    lua_pop(L, 1);
    lua_getfield(L, lo, "startIndex");
    outValue->startIndex = indexField(L);
    lua_pop(L, 1);
    lua_getfield(L, lo, "endIndex");
    outValue->endIndex = indexField(L);
    lua_pop(L, 1);
    return true;
}
