// Physics records: materials and contact data (ray-cast results are a
// template in the header).
#include "scripting/conversions/LuaBasicConversions.h"

#include <algorithm>

#include "scripting/conversions/ConversionSupport.h"

using namespace conversions_detail;

// Reads into a copy of the caller's material and writes it back only after readFloatFields
// succeeds, so a failed read leaves the output as it was.
bool luaval_to_physics_material(lua_State* L, int lo, engine::PhysicsMaterial* outValue, const char*) {
    if (!outValue)
        return false;
    engine::PhysicsMaterial m = *outValue;
    if (!readFloatFields(L, lo, {"density", "restitution", "friction"}, {&m.density, &m.restitution, &m.friction}))
        return false;
    *outValue = m;
    return true;
}

void physics_material_to_luaval(lua_State* L, const engine::PhysicsMaterial& pm) {
    if (!L)
        return;
    lua_createtable(L, 0, 0);
    setNumberField(L, "density", pm.density);
    setNumberField(L, "restitution", pm.restitution);
    setNumberField(L, "friction", pm.friction);
}

void physics_contactdata_to_luaval(lua_State* L, const engine::PhysicsContactData* data) {
    if (!L)
        return;
    // A null contact still pushes one value, nil, so the caller's stack count holds; only a null
    // state pushes nothing.
    if (!data) {
        lua_pushnil(L);
        return;
    }
    lua_createtable(L, 0, 0);
    lua_pushstring(L, "points");
    // The count is capped at POINT_MAX, so a larger count cannot read past that many points. The
    // call must leave exactly one value, because the rawset below expects the table at -3, under
    // key and value.
    vec2_array_to_luaval(L, data->points, std::min(data->count, engine::PhysicsContactData::POINT_MAX));
    lua_rawset(L, -3);
    lua_pushstring(L, "normal");
    vec2_to_luaval(L, data->normal);
    lua_rawset(L, -3);
    // This is the capacity, not the number of points in this contact.
    setNumberField(L, "POINT_MAX", engine::PhysicsContactData::POINT_MAX);
}
