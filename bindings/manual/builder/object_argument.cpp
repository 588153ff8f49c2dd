/*
 * Turns one Lua stack slot into an object pointer, or into a script error when the conversion
 * fails.
 */
#include "bindings/manual/builder/object_argument.h"

#include "bindings/manual/manual_support.h"

void* builder_object_argument(lua_State* L, int index, const char* scriptClass, const char* label) {
    void* object = nullptr;
    if (lua_isnoneornil(L, index))
        return nullptr;
    if (!luaval_to_object<void>(L, index, scriptClass, &object)) {
        const char* got = tolua_typename(L, index);
        // Self holds slot 1, so slot 3 is reported as argument 2.
        luaL_error(L, "%s: argument %d is not a %s, got %s", label, index - 1, scriptClass, got);
        return nullptr;
    }
    return object;
}
