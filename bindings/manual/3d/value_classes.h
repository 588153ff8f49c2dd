#pragma once
// The 3D value classes cc.AABB, cc.OBB and cc.Ray: engine values boxed for
// scripts, with field accessors that read and write the boxed value itself.
// What their files share.

#include <initializer_list>
#include <typeinfo>

#include "bindings/manual/manual_support.h"
#include "engine/3d/Ray.h"

// Registered by hand rather than from tables: their script classes, for
// checkSelf<T> and the pushes.
template <>
struct BindingScriptClass<engine::AABB> {
    static constexpr const char* name = "cc.AABB";
};
template <>
struct BindingScriptClass<engine::OBB> {
    static constexpr const char* name = "cc.OBB";
};
template <>
struct BindingScriptClass<engine::Ray> {
    static constexpr const char* name = "cc.Ray";
};

// Registrars of the three classes, run inside module cc.
int lua_engine_3d_registerAABB(lua_State* L);
int lua_engine_3d_registerOBB(lua_State* L);
int lua_engine_3d_registerRay(lua_State* L);

// The generated method form, with its space before the line end.
int lua_engine_3d_valueWrongCount(lua_State* L, const char* label, int expected);

bool lua_engine_3d_readVec3(lua_State* L, int lo, engine::Vec3* out);

// cc.Vec3 arrays: no module registers that class, so these arguments never
// convert and the functions return nothing.
bool lua_engine_3d_readVec3Array(lua_State* L, int lo, engine::Vec3** out);

// A new value owned by the script: its collector deletes it.
template <class T>
int lua_engine_3d_pushOwnedValue(lua_State* L, T* value) {
    tolua_pushusertype(L, value, BindingScriptClass<T>::name);
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

template <class T>
int lua_engine_3d_collectValue(lua_State* L) {
    delete static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// Field accessors: a read pushes a new {x, y, z}; a write takes a table
// (missing keys read 0) and leaves the field as it was for anything else.
template <class T, engine::Vec3 T::*Field>
int lua_engine_3d_getValueField(lua_State* L) {
    auto* value = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!value)
        return luaL_error(L, "invalid 'self' in field access: the object has been destroyed");
    vec3_to_luaval(L, value->*Field);
    return 1;
}

template <class T, engine::Vec3 T::*Field>
int lua_engine_3d_setValueField(lua_State* L) {
    auto* value = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!value)
        return luaL_error(L, "invalid 'self' in field access: the object has been destroyed");
    engine::Vec3 v;
    if (lua_istable(L, 2) && lua_engine_3d_readVec3(L, 2, &v))
        value->*Field = v;
    return 0;
}

struct Lua3DValueField {
    const char* name;
    lua_CFunction get;
    lua_CFunction set;
};

void lua_engine_3d_registerValueClass(lua_State* L, const char* shortName, const char* scriptClass,
                                      const char* typeName, lua_CFunction collector,
                                      std::initializer_list<Lua3DValueField> fields,
                                      std::initializer_list<luaL_Reg> functions);
