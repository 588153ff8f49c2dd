#pragma once
// For generated ccui bindings whose engine call cannot do without an
// object the object reader let through as nil: a script error instead.
// Called only where no local needs destroying, since the error leaves the
// C function at once.

#include <lua.hpp>

template <class T>
T* ui_required(lua_State* L, T* object, const char* label, const char* expected) {
    if (!object)
        luaL_error(L, "%s: a %s is needed, got nil", label, expected);
    return object;
}
