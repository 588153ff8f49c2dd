#pragma once
// Registers one hand-written script class into the open module: its type, its
// class table under the short name with the given base, its functions, and
// both type maps of the script host.

#include <initializer_list>
#include <typeinfo>

#include <lua.hpp>

#include "scripting/tolua/tolua.h"
#include "scripting/tolua/type_maps.h"

template <class T>
void registerScriptClass(lua_State* L, const char* shortName, const char* scriptName, const char* base,
                         std::initializer_list<luaL_Reg> functions) {
    tolua_beginclass(L, shortName, scriptName, base, nullptr, -1);
    for (const luaL_Reg& entry : functions)
        tolua_function(L, entry.name, entry.func);
    tolua_endmodule(L);
    g_luaType[typeid(T).name()] = scriptName;
    g_typeCast[shortName] = scriptName;
}
