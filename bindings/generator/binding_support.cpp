/*
 * Turns failed argument checks into script errors with fixed texts. Raising leaves the C function
 * at once, so the int results exist only to let a binding end with "return
 * binding_wrong_count(...)".
 */
#include "bindings/generator/binding_support.h"

int binding_wrong_count(lua_State* L, WrongCount kind, const char* label, int argc, int expected) {
    switch (kind) {
        case WrongCount::Method:
            return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", label, argc, expected);
        case WrongCount::Static:
            return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", label, argc, expected);
        case WrongCount::HandWritten:
            return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n", label, argc, expected);
        case WrongCount::StaticOverloads:
            break;
    }
    // StaticOverloads breaks out of the switch to here, the text that ends right after the number:
    // label "f", 3 given and 1 expected reads "f has wrong number of arguments: 3, was expecting
    // 1".
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d", label, argc, expected);
}

int binding_invalid_arguments(lua_State* L, const char* binding) {
    // The message string stays on the stack while tolua_error raises it.
    const char* message = lua_pushfstring(L, "invalid arguments in function '%s'", binding);
    // Null is passed for the error record, as no failed type check needs describing.
    tolua_error(L, message, nullptr);
    return 0;
}

int binding_object_needed(lua_State* L, const char* label, const char* expected) {
    return luaL_error(L, "%s: a %s is needed, got nil", label, expected);
}
