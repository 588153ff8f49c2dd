#pragma once
// String arguments of the menu item constructors: any other value reads as
// the empty string.

#include <string>

#include <lua.hpp>

inline std::string lua_engine_menuItemString(lua_State* L, int slot) {
    const char* text = lua_type(L, slot) == LUA_TSTRING ? lua_tostring(L, slot) : nullptr;
    return text ? text : "";
}
