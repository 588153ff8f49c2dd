// cc.OrbitCamera:sphericalRadius: the three results as numbers.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/actions/ActionInterval.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// Slots 2 to 4 seed three local floats that are passed by address, so the engine can overwrite
// them in place. What goes back to the script is their content after the call, in argument order,
// and the script's own variables stay as they were.
int lua_manual_OrbitCamera_sphericalRadius(lua_State* L) {
    constexpr const char* label = "cc.OrbitCamera:sphericalRadius";
    auto* camera = checkSelf<engine::OrbitCamera>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 3)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 3);
    float radius = static_cast<float>(tolua_tonumber(L, 2, 0));
    float zenith = static_cast<float>(tolua_tonumber(L, 3, 0));
    float azimuth = static_cast<float>(tolua_tonumber(L, 4, 0));
    camera->sphericalRadius(&radius, &zenith, &azimuth);
    lua_pushnumber(L, radius);
    lua_pushnumber(L, zenith);
    lua_pushnumber(L, azimuth);
    return 3;
}
