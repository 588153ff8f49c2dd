#include "bindings/manual/manual_objects.h"

void* manual_object_at(lua_State* L, int slot, int position, const char* scriptClass, const char* label) {
    if (lua_type(L, slot) != LUA_TUSERDATA)
        return nullptr;
    void* object = usertype_has_type(L, slot, scriptClass) ? tolua_tousertype(L, slot, nullptr) : nullptr;
    if (!object)
        luaL_error(L, "%s: argument %d is not a %s", label, position, scriptClass);
    return object;
}

void manual_push_object(lua_State* L, engine::Ref* object, const char* scriptClass) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    toluafix_pushusertype_ccobject(L, static_cast<int>(object->_ID), &object->_luaID, object, scriptClass);
}
