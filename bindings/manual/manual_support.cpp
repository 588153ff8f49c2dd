#include "bindings/manual/manual_support.h"

void manual_extend_class(lua_State* L, const char* scriptClass, const luaL_Reg* functions) {
    lua_pushstring(L, scriptClass);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) == LUA_TTABLE) {
        for (const luaL_Reg* entry = functions; entry->name; ++entry) {
            lua_pushstring(L, entry->name);
            lua_pushcclosure(L, entry->func, 0);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
}


