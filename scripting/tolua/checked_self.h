#pragma once
// Every bound instance method takes its object through this check: a nil,
// foreign or destroyed `self` becomes a script error instead of a crash.

#include <cstdint>

#include <lua.hpp>

#include "scripting/tolua/class_records.h"

// scriptClass and functionLabel must be string literals (or live as long as
// the process): the check remembers passed classes by the name's address.
//
// A null functionLabel stands for "<scriptClass>:<name the script called the
// function by>", worked out only when the check fails.
//
// Returns the native object boxed in slot 1 when it is of scriptClass (or a
// class derived from it) and still alive. A table standing for an object
// (".c_instance") is replaced in slot 1 by its box. Otherwise raises
//   "invalid 'self' in function '<label>': '<scriptClass>' expected, got '<type>'"
//   "invalid 'self' in function '<label>': the object has been destroyed"
void* tolua_checkself(lua_State* L, const char* scriptClass, const char* functionLabel);

// Typed form; valid because every bound engine class has its script-visible
// base (engine::Ref) as first primary base, so the box holds the object's address.
template <class T>
T* tolua_checkself(lua_State* L, const char* scriptClass, const char* functionLabel) {
    return static_cast<T*>(tolua_checkself(L, scriptClass, functionLabel));
}

// The same check with the class's number (tolua_class_id of scriptClass)
// taken once by the caller: a box of the class passes on a few reads of the
// box; everything else (object tables, destroyed objects, errors) goes the
// way above.
template <class T>
[[gnu::always_inline]] inline T* tolua_checkself(lua_State* L, std::uint32_t classId, const char* scriptClass,
                                                 const char* functionLabel) {
    if (void* object = tolua_detail::boxOfClass(L, classId))
        return static_cast<T*>(object);
    return static_cast<T*>(tolua_checkself(L, scriptClass, functionLabel));
}
