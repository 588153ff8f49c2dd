/*
 * Shared plumbing of the 3D value classes: reading vector arguments, reporting wrong counts and
 * registering a class with its functions and fields.
 */
#include "bindings/manual/3d/value_classes.h"

#include <vector>

int lua_engine_3d_valueWrongCount(lua_State* L, const char* label, int expected) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", label, manual_argc(L), expected);
}

bool lua_engine_3d_readVec3(lua_State* L, int lo, engine::Vec3* out) { return luaval_to_vec3(L, lo, out, ""); }

bool lua_engine_3d_readVec3Array(lua_State* L, int lo, engine::Vec3** out) {
    *out = nullptr;
    // Succeeds only with a non-null pointer, so callers can use it without another test.
    return luaval_to_object<engine::Vec3>(L, lo, "cc.Vec3", out) && *out;
}

void lua_engine_3d_registerValueClass(lua_State* L, const char* shortName, const char* scriptClass,
                                      const char* typeName, lua_CFunction collector,
                                      std::initializer_list<Lua3DValueField> fields,
                                      std::initializer_list<luaL_Reg> functions) {
    // Copied because the list needs a closing null row: the four functions of cc.Ray become five
    // rows.
    std::vector<luaL_Reg> list(functions);
    list.push_back({nullptr, nullptr});
    tolua_registerclass(L, shortName, scriptClass, "", collector, -1, list.data(), typeName);
    // Opens the class just registered, so the fields land on it and not on the module around it.
    tolua_beginmodule(L, shortName);
    for (const auto& field : fields)
        tolua_variable(L, field.name, field.get, field.set);
    tolua_endmodule(L);
}
