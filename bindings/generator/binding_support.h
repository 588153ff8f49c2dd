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
#include "scripting/conversions/ConversionSupport.h"

// The wrong-count messages differ only in their trailing characters: those
// of generated methods, statics and static overload sets, and of the
// hand-written functions.
enum class WrongCount { Method, Static, StaticOverloads, HandWritten };

// Raises the wrong-count script error; never returns to the caller. The one
// wrong-count helper of generated and hand-written bindings.
int binding_wrong_count(lua_State* L, WrongCount kind, const char* label, int argc, int expected);

// Raises "invalid arguments in function '<binding>'"; never returns.
int binding_invalid_arguments(lua_State* L, const char* binding);

// Raises "<label>: a <expected> is needed, got nil" for a nil given where the
// engine call cannot do without the object; never returns.
int binding_object_needed(lua_State* L, const char* label, const char* expected);

// Number readers of the generated bindings: a number or numeric string
// converts. The value is read once and, as luaL_checknumber does, only a
// zero (what a non-number reads as) is tested again.
[[gnu::always_inline]] inline bool binding_read_number(lua_State* L, int idx, lua_Number* out) {
    if (tolua_detail::directNumber(L, idx, out))
        return true;
    const lua_Number number = lua_tonumber(L, idx);
    if (number == 0 && !lua_isnumber(L, idx))
        return false;
    *out = number;
    return true;
}

// The argument count of a bound function (lua_gettop less the self or class slot).
[[gnu::always_inline]] inline int binding_argc(lua_State* L) { return tolua_detail::slotCount(L) - 1; }

// Leaves self (slot 1) as the only value, to be returned.
[[gnu::always_inline]] inline void binding_keep_self(lua_State* L) { tolua_detail::keepSlot1Only(L); }

// Truncated as luaval_to_int32 does (INT32_MIN when out of range).
[[gnu::always_inline]] inline bool binding_read_int32(lua_State* L, int idx, int* out) {
    lua_Number number;
    if (!binding_read_number(L, idx, &number))
        return false;
    *out = conversions_detail::toInt32(number);
    return true;
}

inline void binding_push_string(lua_State* L, const std::string& value) { tolua_pushstring(L, value.c_str()); }
inline void binding_push_string(lua_State* L, const char* value) { tolua_pushstring(L, value); }

// Script class of each bound engine class, one specialisation per class,
// written by the generator into lua_engine_<unit>_classes.h.
template <class T>
struct BindingScriptClass;

// The object of a bound method, checked as tolua_checkself does, for
// hand-written bindings that should not restate the script class name:
//   auto* node = checkSelf<engine::Node>(L, 1);
// The object is always in slot 1 (index is there to say so at the call). A
// failed check names the function "<script class>:<name it was called by>"
// unless functionLabel (a literal) is given.
template <class T>
T* checkSelf(lua_State* L, int index, const char* functionLabel = nullptr) {
    (void)index;
    static const std::uint32_t classId = tolua_class_id(BindingScriptClass<T>::name);
    return tolua_checkself<T>(L, classId, BindingScriptClass<T>::name, functionLabel);
}
