#include "bindings/manual/deprecated/support.h"

#include <cstdio>

namespace {
// Messages are formed here before the raise: tolua_error copies them into the error value.
char g_message[160];
} // namespace

int deprecated_argument_error(lua_State* L, const char* name, tolua_Error* err) {
    std::snprintf(g_message, sizeof g_message, "#ferror in function '%s'.", name);
    tolua_error(L, g_message, err);
    return 0;
}

int deprecated_self_error(lua_State* L, const char* name) {
    std::snprintf(g_message, sizeof g_message, "invalid 'self' in function '%s'", name);
    tolua_error(L, g_message, nullptr);
    return 0;
}

int deprecated_refuse(lua_State* L, const char* name, const char* what) {
    return luaL_error(L, "%s in function '%s'", what, name);
}
