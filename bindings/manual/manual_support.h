#pragma once
// What every hand-written binding shares: the generated bindings' support
// (the wrong-count helper, checkSelf) and the pushes of engine objects.

#include <lua.hpp>

#include "bindings/generator/binding_support.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/conversions/LuaObjectConversions.h"
#include "scripting/tolua/checked_self.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"

// Raises "<label> has wrong number of arguments: <argc>, was expecting <expected>\n".
inline int manual_wrong_count(lua_State* L, const char* label, int argc, int expected) {
    return binding_wrong_count(L, WrongCount::HandWritten, label, argc, expected);
}

// Arguments after the object (or after the class table).
inline int manual_argc(lua_State* L) { return lua_gettop(L) - 1; }
