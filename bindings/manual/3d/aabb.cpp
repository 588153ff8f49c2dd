// cc.AABB: an axis-aligned box boxed for scripts.

#include "bindings/manual/3d/value_classes.h"

using engine::AABB;
using engine::Mat4;
using engine::Vec3;

namespace {

// Slot 1 holds the class, so the script's arguments start in slot 2. Both forms allocate with new
// and give the box to the script, whose collector deletes it.
int aabbNew(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc == 0)
        return lua_engine_3d_pushOwnedValue(L, new AABB());
    Vec3 min, max;
    // The reads run left to right and stop at the first failure. Two arguments that do not both
    // convert therefore end in the same error as a wrong count, and nothing has been allocated by
    // then.
    if (argc == 2 && lua_engine_3d_readVec3(L, 2, &min) && lua_engine_3d_readVec3(L, 3, &max))
        return lua_engine_3d_pushOwnedValue(L, new AABB(min, max));
    return lua_engine_3d_valueWrongCount(L, "cc.AABB:AABB", 0);
}

// Self is checked before the count, here and in the methods below, so a bad self is reported
// first.
int aabbReset(lua_State* L) {
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:reset");
    if (manual_argc(L) != 0)
        return lua_engine_3d_valueWrongCount(L, "cc.AABB:reset", 0);
    box->reset();
    // Cuts the stack down to self, which makes the box its own result and lets a script chain
    // calls.
    lua_settop(L, 1);
    return 1;
}

// Both corners are read into locals before the box is touched. If either does not convert, the box
// keeps its old values and the script gets no error and no result.
int aabbSet(lua_State* L) {
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:set");
    if (manual_argc(L) != 2)
        return lua_engine_3d_valueWrongCount(L, "cc.AABB:set", 2);
    Vec3 min, max;
    if (lua_engine_3d_readVec3(L, 2, &min) && lua_engine_3d_readVec3(L, 3, &max))
        box->set(min, max);
    return 0;
}

// Changes the box in place and returns nothing; a matrix that cannot be read leaves it as it was.
int aabbTransform(lua_State* L) {
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:transform");
    if (manual_argc(L) != 1)
        return lua_engine_3d_valueWrongCount(L, "cc.AABB:transform", 1);
    Mat4 m;
    if (luaval_to_mat4(L, 2, &m, "cc.AABB:transform"))
        box->transform(m);
    return 0;
}

// The script receives a new table, so changing that table does not move the box.
int aabbGetCenter(lua_State* L) {
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:getCenter");
    if (manual_argc(L) != 0)
        return lua_engine_3d_valueWrongCount(L, "cc.AABB:getCenter", 0);
    vec3_to_luaval(L, box->getCenter());
    return 1;
}

int aabbIsEmpty(lua_State* L) {
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:isEmpty");
    if (manual_argc(L) != 0)
        return lua_engine_3d_valueWrongCount(L, "cc.AABB:isEmpty", 0);
    lua_pushboolean(L, box->isEmpty());
    return 1;
}

// The reader succeeds only with a non-null pointer, so the engine is never handed null to write
// its corners to.
int aabbGetCorners(lua_State* L) {
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:getCorners");
    if (manual_argc(L) != 1)
        return lua_engine_3d_valueWrongCount(L, "cc.AABB:getCorners", 1);
    Vec3* corners = nullptr;
    if (lua_engine_3d_readVec3Array(L, 2, &corners))
        box->getCorners(corners);
    return 0;
}

// The count in slot 3 is read only after the points have converted. The box is changed only when
// both succeed.
int aabbUpdateMinMax(lua_State* L) {
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:updateMinMax");
    if (manual_argc(L) != 2)
        return lua_engine_3d_valueWrongCount(L, "cc.AABB:updateMinMax", 2);
    Vec3* points = nullptr;
    ssize_t count = 0;
    if (lua_engine_3d_readVec3Array(L, 2, &points) && luaval_to_ssize(L, 3, &count, "cc.AABB:updateMinMax"))
        box->updateMinMax(points, count);
    return 0;
}

// A point that cannot be read gives no value at all, which is different from the false given for a
// point outside the box.
int aabbContainPoint(lua_State* L) {
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:containPoint");
    if (manual_argc(L) != 1)
        return lua_engine_3d_valueWrongCount(L, "cc.AABB:containPoint", 1);
    Vec3 p;
    if (!lua_engine_3d_readVec3(L, 2, &p))
        return 0;
    lua_pushboolean(L, box->containPoint(p));
    return 1;
}

} // namespace

// Must run while module cc is open, as lua_engine_3d_registerManual arranges, because the class is
// added to the current module. Each field row instantiates a getter and a setter for that one
// member, so a new Vec3 field needs only another row.
int lua_engine_3d_registerAABB(lua_State* L) {
    lua_engine_3d_registerValueClass(
        L, "AABB", BindingScriptClass<AABB>::name, typeid(AABB).name(), lua_engine_3d_collectValue<AABB>,
        {{"_min", lua_engine_3d_getValueField<AABB, &AABB::_min>, lua_engine_3d_setValueField<AABB, &AABB::_min>},
         {"_max", lua_engine_3d_getValueField<AABB, &AABB::_max>, lua_engine_3d_setValueField<AABB, &AABB::_max>}},
        {{"new", aabbNew},
         {"reset", aabbReset},
         {"set", aabbSet},
         {"transform", aabbTransform},
         {"getCenter", aabbGetCenter},
         {"isEmpty", aabbIsEmpty},
         {"getCorners", aabbGetCorners},
         {"updateMinMax", aabbUpdateMinMax},
         {"containPoint", aabbContainPoint}});
    return 0;
}
