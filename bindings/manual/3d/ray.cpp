// cc.Ray: a ray boxed for scripts.

#include "bindings/manual/3d/value_classes.h"

using engine::Mat4;
using engine::OBB;
using engine::Ray;
using engine::Vec3;

namespace {

// Makes a default ray, or one from an origin and a direction in slots 2 and 3. Two arguments that
// do not convert share the wrong-count error, and the script owns the ray it gets.
int rayNew(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc == 0)
        return lua_engine_3d_pushOwnedValue(L, new Ray());
    Vec3 origin, direction;
    if (argc == 2 && lua_engine_3d_readVec3(L, 2, &origin) && lua_engine_3d_readVec3(L, 3, &direction))
        return lua_engine_3d_pushOwnedValue(L, new Ray(origin, direction));
    return lua_engine_3d_valueWrongCount(L, "cc.Ray:Ray", 0);
}

// Origin and direction are replaced together or not at all, because both are read before the ray
// is touched.
int raySet(lua_State* L) {
    auto* ray = checkSelf<Ray>(L, 1, "cc.Ray:set");
    if (manual_argc(L) != 2)
        return lua_engine_3d_valueWrongCount(L, "cc.Ray:set", 2);
    Vec3 origin, direction;
    if (lua_engine_3d_readVec3(L, 2, &origin) && lua_engine_3d_readVec3(L, 3, &direction))
        ray->set(origin, direction);
    return 0;
}

// Changes this ray rather than returning a new one; an unreadable matrix leaves it alone.
int rayTransform(lua_State* L) {
    auto* ray = checkSelf<Ray>(L, 1, "cc.Ray:transform");
    if (manual_argc(L) != 1)
        return lua_engine_3d_valueWrongCount(L, "cc.Ray:transform", 1);
    Mat4 m;
    if (luaval_to_mat4(L, 2, &m, "cc.Ray:transform"))
        ray->transform(m);
    return 0;
}

// Tests against a cc.OBB. If none can be read the script gets no value, so a false result means a
// real miss.
int rayIntersects(lua_State* L) {
    auto* ray = checkSelf<Ray>(L, 1, "cc.Ray:intersects");
    if (manual_argc(L) != 1)
        return lua_engine_3d_valueWrongCount(L, "cc.Ray:intersects", 1);
    OBB* box = nullptr;
    if (!luaval_to_object<OBB>(L, 2, "cc.OBB", &box) || !box)
        return 0;
    lua_pushboolean(L, ray->intersects(*box));
    return 1;
}

} // namespace

// Run inside module cc. Exposes both vectors as fields that act on the boxed ray itself, so
// writing one has effect without a call to set.
int lua_engine_3d_registerRay(lua_State* L) {
    lua_engine_3d_registerValueClass(
        L, "Ray", BindingScriptClass<Ray>::name, typeid(Ray).name(), lua_engine_3d_collectValue<Ray>,
        {{"_origin", lua_engine_3d_getValueField<Ray, &Ray::_origin>, lua_engine_3d_setValueField<Ray, &Ray::_origin>},
         {"_direction", lua_engine_3d_getValueField<Ray, &Ray::_direction>,
          lua_engine_3d_setValueField<Ray, &Ray::_direction>}},
        {{"new", rayNew}, {"set", raySet}, {"transform", rayTransform}, {"intersects", rayIntersects}});
    return 0;
}
