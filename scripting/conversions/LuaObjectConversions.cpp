/*
 * Decides whether a stack value may be read as an engine object, and finds the script class name
 * registered for a C++ run-time type.
 */
#include "scripting/conversions/LuaObjectConversions.h"

bool luaval_is_usertype(lua_State* L, int lo, const char* type, int def) {
    if (!L)
        return false;
    if (def && lua_gettop(L) < std::abs(lo))
        return true;
    if (lua_isnil(L, lo))
        return true;
    return usertype_has_type(L, lo, type) != 0;
}

const char* registeredLuaTypeName(const std::type_info& info) {
    auto found = g_luaType.find(info.name());
    return found != g_luaType.end() ? found->second.c_str() : nullptr;
}
