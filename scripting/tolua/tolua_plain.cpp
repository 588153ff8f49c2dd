// Boxes of plain objects (no reference count, outside the reference maps):
// when the engine deletes such an object the host empties its box, so a
// script that kept it gets the checked-self error instead of freed memory.
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

using namespace tolua_detail;

namespace {
constexpr const char* kPlainClasses = "tolua_plain_classes";
}

void tolua_plain_class(lua_State* L, const char* type) {
    lua_getfield(L, LUA_REGISTRYINDEX, kPlainClasses);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kPlainClasses);
    }
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, type);
    lua_pop(L, 1);
}

void tolua_empty_box(lua_State* L, void* pointer, const char* type) {
    if (!L || !pointer)
        return;
    const int top = lua_gettop(L);
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        rawGetField(L, -1, kUbox);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            pushFast(L, &kDefaultUboxFastKey);
        }
        forgetObject(L, lua_gettop(L), pointer);
    }
    lua_settop(L, top);
}

void tolua_empty_plain_boxes(lua_State* L, void* pointer) {
    if (!pointer)
        return;
    lua_getfield(L, LUA_REGISTRYINDEX, kPlainClasses);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int classes = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, classes) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TSTRING)
            tolua_empty_box(L, pointer, lua_tostring(L, -1));
    }
    lua_pop(L, 1);
}
