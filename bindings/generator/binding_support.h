#pragma once
// What every generated binding uses besides the readers and pushers: the
// class runtime, the type maps, the self check and the fixed error messages.

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include <lua.hpp>

#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_fix.h"
#include "scripting/tolua/type_maps.h"
#include "scripting/tolua/checked_self.h"

// The three wrong-count messages differ only in their trailing characters.
enum class WrongCount { Method, Static, StaticOverloads };

// Raises the wrong-count script error; never returns to the caller.
int binding_wrong_count(lua_State* L, WrongCount kind, const char* label, int argc, int expected);

// Raises "invalid arguments in function '<binding>'"; never returns.
int binding_invalid_arguments(lua_State* L, const char* binding);

inline void binding_push_string(lua_State* L, const std::string& value) { tolua_pushstring(L, value.c_str()); }
inline void binding_push_string(lua_State* L, const char* value) { tolua_pushstring(L, value); }
