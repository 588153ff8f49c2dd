#pragma once
// Every bound instance method takes its object through this check: a nil,
// foreign or destroyed `self` becomes a script error instead of a crash.

#include <lua.hpp>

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
