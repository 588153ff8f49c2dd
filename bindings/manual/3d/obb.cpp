// cc.OBB: an oriented box boxed for scripts.

#include "bindings/manual/3d/value_classes.h"

#include <algorithm>
#include <vector>

using engine::AABB;
using engine::Mat4;
using engine::OBB;
using engine::Vec3;

namespace {

// The argument count picks the form: none for a default box, one for a cc.AABB, two for points and
// their number. The result belongs to the script in each form.
int obbNew(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc == 0)
        return lua_engine_3d_pushOwnedValue(L, new OBB());
    if (argc == 1) {
        AABB* box = nullptr;
        // The extra test of the pointer covers a conversion that succeeds but yields null, which
        // must not be dereferenced.
        if (luaval_to_object<AABB>(L, 2, "cc.AABB", &box) && box)
            return lua_engine_3d_pushOwnedValue(L, new OBB(*box));
    }
    if (argc == 2) {
        Vec3* points = nullptr;
        int count = 0;
        if (lua_engine_3d_readVec3Array(L, 2, &points) && luaval_to_int32(L, 3, &count, "cc.OBB:OBB"))
            return lua_engine_3d_pushOwnedValue(L, new OBB(points, count));
    }
    // Reached by any other count and also by one or two arguments that did not convert.
    return lua_engine_3d_valueWrongCount(L, "cc.OBB:OBB", 2);
}

int obbReset(lua_State* L) {
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:reset");
    if (manual_argc(L) != 0)
        return lua_engine_3d_valueWrongCount(L, "cc.OBB:reset", 0);
    box->reset();
    lua_settop(L, 1);
    return 1;
}

// Takes five vectors from slots 2 to 6: i = 0 reads slot 2 and i = 4 reads slot 6. All are read
// before set is called, so a failure at the third leaves the box unchanged.
int obbSet(lua_State* L) {
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:set");
    if (manual_argc(L) != 5)
        return lua_engine_3d_valueWrongCount(L, "cc.OBB:set", 5);
    Vec3 v[5];
    for (int i = 0; i < 5; ++i)
        if (!lua_engine_3d_readVec3(L, i + 2, &v[i]))
            return 0;
    box->set(v[0], v[1], v[2], v[3], v[4]);
    return 0;
}

// Works in place like the cc.AABB method: no result, and no change when the matrix cannot be read.
int obbTransform(lua_State* L) {
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:transform");
    if (manual_argc(L) != 1)
        return lua_engine_3d_valueWrongCount(L, "cc.OBB:transform", 1);
    Mat4 m;
    if (luaval_to_mat4(L, 2, &m, "cc.OBB:transform"))
        box->transform(m);
    return 0;
}

int obbContainPoint(lua_State* L) {
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:containPoint");
    if (manual_argc(L) != 1)
        return lua_engine_3d_valueWrongCount(L, "cc.OBB:containPoint", 1);
    Vec3 p;
    if (!lua_engine_3d_readVec3(L, 2, &p))
        return 0;
    lua_pushboolean(L, box->containPoint(p));
    return 1;
}

// A missing object gives no result instead of false, so false always means that the two boxes were
// tested.
int obbIntersects(lua_State* L) {
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:intersects");
    if (manual_argc(L) != 1)
        return lua_engine_3d_valueWrongCount(L, "cc.OBB:intersects", 1);
    OBB* other = nullptr;
    if (!luaval_to_object<OBB>(L, 2, "cc.OBB", &other) || !other)
        return 0;
    lua_pushboolean(L, box->intersects(*other));
    return 1;
}

// Unlike the cc.AABB method, this one takes a plain table. Its length decides how many corners
// come back, and they come in a new table; the one passed in is only read.
int obbGetCorners(lua_State* L) {
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:getCorners");
    if (manual_argc(L) != 1)
        return lua_engine_3d_valueWrongCount(L, "cc.OBB:getCorners", 1);
    if (!lua_istable(L, 2))
        return 0;
    const size_t n = lua_objlen(L, 2);
    // Raised before the vector below exists, since a Lua error that leaves by longjmp would skip
    // its destructor.
    if (n == 0)
        return luaL_error(L, "Table's len equal 0");
    // The engine writes eight corners whatever the table's length.
    std::vector<Vec3> corners(std::max<size_t>(n, 8));
    // Copies the script's vectors in as starting values. With 3 entries the vector still has 8
    // places and the first 3 corners are returned; with 10, the engine fills the first 8 and the
    // last 2 come back as read here.
    for (size_t i = 0; i < n; ++i) {
        // Lua counts from 1, so corners[0] comes from entry 1. An entry that is not a table leaves
        // the default Vec3 in its place.
        lua_rawgeti(L, 2, static_cast<int>(i + 1));
        if (lua_istable(L, -1))
            lua_engine_3d_readVec3(L, lua_gettop(L), &corners[i]);
        // Removes the entry on every pass, table or not, so the stack does not grow with n.
        lua_pop(L, 1);
    }
    box->getCorners(corners.data());
    lua_createtable(L, static_cast<int>(n), 0);
    for (size_t i = 0; i < n; ++i) {
        vec3_to_luaval(L, corners[i]);
        // The new vector is on top and the result table just below it at -2; storing pops the
        // vector, which leaves the table on top to be returned.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

} // namespace

// Like the other value classes, needs module cc open. The names in the function table are what
// scripts call, while the labels in the functions above only serve error messages.
int lua_engine_3d_registerOBB(lua_State* L) {
    lua_engine_3d_registerValueClass(
        L, "OBB", BindingScriptClass<OBB>::name, typeid(OBB).name(), lua_engine_3d_collectValue<OBB>,
        {{"_center", lua_engine_3d_getValueField<OBB, &OBB::_center>, lua_engine_3d_setValueField<OBB, &OBB::_center>},
         {"_xAxis", lua_engine_3d_getValueField<OBB, &OBB::_xAxis>, lua_engine_3d_setValueField<OBB, &OBB::_xAxis>},
         {"_yAxis", lua_engine_3d_getValueField<OBB, &OBB::_yAxis>, lua_engine_3d_setValueField<OBB, &OBB::_yAxis>},
         {"_zAxis", lua_engine_3d_getValueField<OBB, &OBB::_zAxis>, lua_engine_3d_setValueField<OBB, &OBB::_zAxis>},
         {"_extents", lua_engine_3d_getValueField<OBB, &OBB::_extents>,
          lua_engine_3d_setValueField<OBB, &OBB::_extents>}},
        {{"new", obbNew},
         {"reset", obbReset},
         {"set", obbSet},
         {"transform", obbTransform},
         {"containPoint", obbContainPoint},
         {"intersects", obbIntersects},
         {"getCorners", obbGetCorners}});
    return 0;
}
