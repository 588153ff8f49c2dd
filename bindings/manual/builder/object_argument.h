#pragma once
// Object arguments of the builder bindings.

#include <lua.hpp>

// The object at index: nil (and a destroyed object) reads null; any other
// value that is not of the script class raises a script error naming the
// function and the argument (counted after self).
void* builder_object_argument(lua_State* L, int index, const char* scriptClass, const char* label);
template <class T>
T* builder_object_argument(lua_State* L, int index, const char* scriptClass, const char* label) {
    return static_cast<T*>(builder_object_argument(L, index, scriptClass, label));
}
