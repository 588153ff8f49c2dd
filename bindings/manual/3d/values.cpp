// cc.AABB, cc.OBB and cc.Ray: engine values boxed for scripts, with field
// accessors that read and write the boxed value itself.

#include "bindings/manual/3d/module.h"

#include <memory>
#include <vector>

#include "bindings/manual/manual_support.h"
#include "engine/3d/Ray.h"

// Registered here rather than from tables: their script classes, for
// checkSelf<T> and the pushes below.
template <>
struct BindingScriptClass<engine::AABB> {
    // This string ties the class together: pushOwned tags new boxes with it and
    // lua_engine_3d_registerManual registers the class under it. obbNew repeats it as a literal
    // when it asks for a box argument, so a rename has to reach both places.
    static constexpr const char* name = "cc.AABB";
};
template <>
struct BindingScriptClass<engine::OBB> {
    // obbIntersects and rayIntersects name this class again by literal, so a rename has to reach
    // them too.
    static constexpr const char* name = "cc.OBB";
};
template <>
struct BindingScriptClass<engine::Ray> {
    static constexpr const char* name = "cc.Ray";
};

namespace {

using engine::AABB;
using engine::Mat4;
using engine::OBB;
using engine::Ray;
using engine::Vec3;

// The generated method form, with its space before the line end.
int wrongCount(lua_State* L, const char* label, int expected)
{
    // luaL_error unwinds to the caller's protected call and never returns; the int result only
    // lets callers write the call as a return statement. The expected figure is just printed, so a
    // function with several accepted counts names one of them.
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", label, manual_argc(L), expected);
}

// False means the slot did not convert. Callers that change a boxed value therefore read into
// locals first and touch the box only after every conversion has succeeded.
bool readVec3(lua_State* L, int lo, Vec3* out) { return luaval_to_vec3(L, lo, out, ""); }

// A new value owned by the script: its collector deletes it.
template <class T>
int pushOwned(lua_State* L, T* value)
{
    // The push leaves the box on top of the stack, which is why lua_gettop names it on the next
    // line. Registering any earlier would mark another value for collection.
    tolua_pushusertype(L, value, BindingScriptClass<T>::name);
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

template <class T>
int collect(lua_State* L)
{
    // The cast from void* checks nothing, so T must be the class this collector is registered for.
    // Deleting a null pointer does nothing.
    delete static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    return 0;
}

// Field accessors: a read pushes a new {x, y, z}; a write takes a table
// (missing keys read 0) and leaves the field as it was for anything else.
template <class T, Vec3 T::*Field>
int getField(lua_State* L)
{
    // The member is a template argument, so each property gets its own plain lua_CFunction and
    // needs no upvalue to know which field it serves.
    auto* value = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!value)
        return luaL_error(L, "invalid 'self' in field access: the object has been destroyed");
    // The table is a copy: in a script, box._min.x = 5 changes only that table. The whole vector
    // has to be assigned back to reach the box.
    vec3_to_luaval(L, value->*Field);
    return 1;
}

template <class T, Vec3 T::*Field>
int setField(lua_State* L)
{
    auto* value = static_cast<T*>(tolua_tousertype(L, 1, nullptr));
    if (!value)
        return luaL_error(L, "invalid 'self' in field access: the object has been destroyed");
    // The local keeps a conversion that fails part way from leaving a half-written field.
    Vec3 v;
    if (lua_istable(L, 2) && readVec3(L, 2, &v))
        value->*Field = v;
    return 0;
}

// ---- cc.AABB ----

int aabbNew(lua_State* L)
{
    // The constructor is called on the class, so slot 1 holds the class table and no self is
    // checked; the script's own arguments start at slot 2.
    const int argc = manual_argc(L);
    if (argc == 0)
        return pushOwned(L, new AABB());
    Vec3 min, max;
    // The box is allocated only after both corners have converted, so a failed conversion leaves
    // nothing to free. One argument, three arguments or a bad corner all fall through to the error
    // below.
    if (argc == 2 && readVec3(L, 2, &min) && readVec3(L, 3, &max))
        return pushOwned(L, new AABB(min, max));
    return wrongCount(L, "cc.AABB:AABB", 0);
}

int aabbReset(lua_State* L)
{
    // The pointer is used below without a null test, so this relies on checkSelf raising an error
    // for a bad self. The other methods keep the same order: self, then count, then arguments.
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:reset");
    if (manual_argc(L) != 0)
        return wrongCount(L, "cc.AABB:reset", 0);
    box->reset();
    // Dropping everything above slot 1 returns the box itself, so a script can chain calls, as in
    // box:reset():isEmpty().
    lua_settop(L, 1);
    return 1;
}

int aabbSet(lua_State* L)
{
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:set");
    if (manual_argc(L) != 2)
        return wrongCount(L, "cc.AABB:set", 2);
    Vec3 min, max;
    // Both corners must convert before the box changes; with one bad corner it keeps its old
    // bounds and the call returns nothing.
    if (readVec3(L, 2, &min) && readVec3(L, 3, &max))
        box->set(min, max);
    return 0;
}

int aabbTransform(lua_State* L)
{
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:transform");
    if (manual_argc(L) != 1)
        return wrongCount(L, "cc.AABB:transform", 1);
    Mat4 m;
    // The box is transformed in place, and only once the matrix has converted. A script that still
    // needs the old bounds has to save them first.
    if (luaval_to_mat4(L, 2, &m, "cc.AABB:transform"))
        box->transform(m);
    return 0;
}

int aabbGetCenter(lua_State* L)
{
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:getCenter");
    if (manual_argc(L) != 0)
        return wrongCount(L, "cc.AABB:getCenter", 0);
    vec3_to_luaval(L, box->getCenter());
    return 1;
}

int aabbIsEmpty(lua_State* L)
{
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:isEmpty");
    if (manual_argc(L) != 0)
        return wrongCount(L, "cc.AABB:isEmpty", 0);
    lua_pushboolean(L, box->isEmpty());
    return 1;
}

// cc.Vec3 arrays: no module registers that class, so these arguments never
// convert and the functions return nothing.
bool readVec3Array(lua_State* L, int lo, Vec3** out)
{
    *out = nullptr;
    return luaval_to_object<Vec3>(L, lo, "cc.Vec3", out) && *out;
}

int aabbGetCorners(lua_State* L)
{
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:getCorners");
    if (manual_argc(L) != 1)
        return wrongCount(L, "cc.AABB:getCorners", 1);
    Vec3* corners = nullptr;
    if (readVec3Array(L, 2, &corners))
        box->getCorners(corners);
    return 0;
}

int aabbUpdateMinMax(lua_State* L)
{
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:updateMinMax");
    if (manual_argc(L) != 2)
        return wrongCount(L, "cc.AABB:updateMinMax", 2);
    Vec3* points = nullptr;
    ssize_t count = 0;
    if (readVec3Array(L, 2, &points) && luaval_to_ssize(L, 3, &count, "cc.AABB:updateMinMax"))
        box->updateMinMax(points, count);
    return 0;
}

int aabbContainPoint(lua_State* L)
{
    auto* box = checkSelf<AABB>(L, 1, "cc.AABB:containPoint");
    if (manual_argc(L) != 1)
        return wrongCount(L, "cc.AABB:containPoint", 1);
    Vec3 p;
    // A point that does not convert yields no result, which a script sees as nil rather than
    // false. An if treats both alike, but a comparison with false does not.
    if (!readVec3(L, 2, &p))
        return 0;
    lua_pushboolean(L, box->containPoint(p));
    return 1;
}

// ---- cc.OBB ----

int obbNew(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc == 0)
        return pushOwned(L, new OBB());
    if (argc == 1) {
        // The new OBB is built from the AABB's current bounds and only reads it, so the script's
        // AABB keeps its own owner and lifetime.
        AABB* box = nullptr;
        if (luaval_to_object<AABB>(L, 2, "cc.AABB", &box) && box)
            return pushOwned(L, new OBB(*box));
    }
    if (argc == 2) {
        Vec3* points = nullptr;
        int count = 0;
        if (readVec3Array(L, 2, &points) && luaval_to_int32(L, 3, &count, "cc.OBB:OBB"))
            return pushOwned(L, new OBB(points, count));
    }
    return wrongCount(L, "cc.OBB:OBB", 2);
}

int obbReset(lua_State* L)
{
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:reset");
    if (manual_argc(L) != 0)
        return wrongCount(L, "cc.OBB:reset", 0);
    box->reset();
    lua_settop(L, 1);
    return 1;
}

int obbSet(lua_State* L)
{
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:set");
    if (manual_argc(L) != 5)
        return wrongCount(L, "cc.OBB:set", 5);
    // Argument i sits in slot i + 2: the first vector comes from slot 2 and the fifth from slot 6.
    // All five are read before set runs, so a bad one leaves the box as it was.
    Vec3 v[5];
    for (int i = 0; i < 5; ++i)
        if (!readVec3(L, i + 2, &v[i]))
            return 0;
    box->set(v[0], v[1], v[2], v[3], v[4]);
    return 0;
}

int obbTransform(lua_State* L)
{
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:transform");
    if (manual_argc(L) != 1)
        return wrongCount(L, "cc.OBB:transform", 1);
    Mat4 m;
    if (luaval_to_mat4(L, 2, &m, "cc.OBB:transform"))
        box->transform(m);
    return 0;
}

int obbContainPoint(lua_State* L)
{
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:containPoint");
    if (manual_argc(L) != 1)
        return wrongCount(L, "cc.OBB:containPoint", 1);
    Vec3 p;
    if (!readVec3(L, 2, &p))
        return 0;
    lua_pushboolean(L, box->containPoint(p));
    return 1;
}

int obbIntersects(lua_State* L)
{
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:intersects");
    if (manual_argc(L) != 1)
        return wrongCount(L, "cc.OBB:intersects", 1);
    OBB* other = nullptr;
    // Conversion can succeed with a null pointer, so both are tested before the dereference.
    // Either failure returns nothing instead of false.
    if (!luaval_to_object<OBB>(L, 2, "cc.OBB", &other) || !other)
        return 0;
    lua_pushboolean(L, box->intersects(*other));
    return 1;
}

int obbGetCorners(lua_State* L)
{
    auto* box = checkSelf<OBB>(L, 1, "cc.OBB:getCorners");
    if (manual_argc(L) != 1)
        return wrongCount(L, "cc.OBB:getCorners", 1);
    if (!lua_istable(L, 2))
        return 0;
    // The length of the script's table decides how many corners come back. With 3 entries the
    // script gets the first 3 corners; with 10 it gets the 8 corners followed by its own entries 9
    // and 10 as they were read.
    const size_t n = lua_objlen(L, 2);
    if (n == 0)
        return luaL_error(L, "Table's len equal 0");
    // The engine writes eight corners whatever the table's length.
    std::vector<Vec3> corners(std::max<size_t>(n, 8));
    for (size_t i = 0; i < n; ++i) {
        lua_rawgeti(L, 2, static_cast<int>(i + 1));
        // The slot is passed as an absolute index because -1 would name another value as soon as
        // something is pushed. An entry that is not a table leaves the default Vec3 in place.
        if (lua_istable(L, -1))
            readVec3(L, lua_gettop(L), &corners[i]);
        // Each entry is popped before the next is fetched, so the stack does not grow with the
        // table's length.
        lua_pop(L, 1);
    }
    box->getCorners(corners.data());
    // The result is a new table; the one passed in is only read.
    lua_createtable(L, static_cast<int>(n), 0);
    for (size_t i = 0; i < n; ++i) {
        vec3_to_luaval(L, corners[i]);
        // The vector just pushed is on top, so the result table is at -2. lua_rawseti pops the
        // vector, leaving the table on top for the next round. The + 1 turns C++ index 0 into Lua
        // index 1.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// ---- cc.Ray ----

int rayNew(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc == 0)
        return pushOwned(L, new Ray());
    Vec3 origin, direction;
    // As in aabbNew, nothing is allocated until both vectors have converted.
    if (argc == 2 && readVec3(L, 2, &origin) && readVec3(L, 3, &direction))
        return pushOwned(L, new Ray(origin, direction));
    return wrongCount(L, "cc.Ray:Ray", 0);
}

int raySet(lua_State* L)
{
    auto* ray = checkSelf<Ray>(L, 1, "cc.Ray:set");
    if (manual_argc(L) != 2)
        return wrongCount(L, "cc.Ray:set", 2);
    Vec3 origin, direction;
    // The ray changes only when both vectors convert, so it never pairs a new origin with an old
    // direction.
    if (readVec3(L, 2, &origin) && readVec3(L, 3, &direction))
        ray->set(origin, direction);
    return 0;
}

int rayTransform(lua_State* L)
{
    auto* ray = checkSelf<Ray>(L, 1, "cc.Ray:transform");
    if (manual_argc(L) != 1)
        return wrongCount(L, "cc.Ray:transform", 1);
    Mat4 m;
    if (luaval_to_mat4(L, 2, &m, "cc.Ray:transform"))
        ray->transform(m);
    return 0;
}

int rayIntersects(lua_State* L)
{
    auto* ray = checkSelf<Ray>(L, 1, "cc.Ray:intersects");
    if (manual_argc(L) != 1)
        return wrongCount(L, "cc.Ray:intersects", 1);
    OBB* box = nullptr;
    // The target is asked for as a cc.OBB. A script holding a cc.AABB can wrap it first with
    // cc.OBB:new(box).
    if (!luaval_to_object<OBB>(L, 2, "cc.OBB", &box) || !box)
        return 0;
    lua_pushboolean(L, ray->intersects(*box));
    return 1;
}

// One script property: both accessors are instantiated for the same class and member in the tables
// below, and a mismatched pair would read one field and write another.
struct Field {
    const char* name;
    lua_CFunction get;
    lua_CFunction set;
};

void registerValueClass(lua_State* L, const char* shortName, const char* scriptClass, const char* typeName,
                        lua_CFunction collector, std::initializer_list<Field> fields,
                        std::initializer_list<luaL_Reg> functions)
{
    // An initializer_list cannot grow, so the functions are copied into a vector that can take the
    // closing null entry, which marks the end of a luaL_Reg array.
    std::vector<luaL_Reg> list(functions);
    list.push_back({nullptr, nullptr});
    tolua_registerclass(L, shortName, scriptClass, "", collector, -1, list.data(), typeName);
    // Opening the class as a module makes it the target of tolua_variable, so the properties land
    // in the class and not in the enclosing module. This needs the class to be registered already.
    tolua_beginmodule(L, shortName);
    for (const auto& field : fields)
        tolua_variable(L, field.name, field.get, field.set);
    tolua_endmodule(L);
}

} // namespace

int lua_engine_3d_registerManual(lua_State* L)
{
    // Creates module cc if needed and makes it current; the registrations below attach to whatever
    // module is open.
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    registerValueClass(L, "AABB", BindingScriptClass<AABB>::name, typeid(AABB).name(), collect<AABB>,
                       {{"_min", getField<AABB, &AABB::_min>, setField<AABB, &AABB::_min>},
                        {"_max", getField<AABB, &AABB::_max>, setField<AABB, &AABB::_max>}},
                       {{"new", aabbNew}, {"reset", aabbReset}, {"set", aabbSet}, {"transform", aabbTransform},
                        {"getCenter", aabbGetCenter}, {"isEmpty", aabbIsEmpty}, {"getCorners", aabbGetCorners},
                        {"updateMinMax", aabbUpdateMinMax}, {"containPoint", aabbContainPoint}});
    registerValueClass(L, "OBB", BindingScriptClass<OBB>::name, typeid(OBB).name(), collect<OBB>,
                       {{"_center", getField<OBB, &OBB::_center>, setField<OBB, &OBB::_center>},
                        {"_xAxis", getField<OBB, &OBB::_xAxis>, setField<OBB, &OBB::_xAxis>},
                        {"_yAxis", getField<OBB, &OBB::_yAxis>, setField<OBB, &OBB::_yAxis>},
                        {"_zAxis", getField<OBB, &OBB::_zAxis>, setField<OBB, &OBB::_zAxis>},
                        {"_extents", getField<OBB, &OBB::_extents>, setField<OBB, &OBB::_extents>}},
                       {{"new", obbNew}, {"reset", obbReset}, {"set", obbSet}, {"transform", obbTransform},
                        {"containPoint", obbContainPoint}, {"intersects", obbIntersects},
                        {"getCorners", obbGetCorners}});
    registerValueClass(L, "Ray", BindingScriptClass<Ray>::name, typeid(Ray).name(), collect<Ray>,
                       {{"_origin", getField<Ray, &Ray::_origin>, setField<Ray, &Ray::_origin>},
                        {"_direction", getField<Ray, &Ray::_direction>, setField<Ray, &Ray::_direction>}},
                       {{"new", rayNew}, {"set", raySet}, {"transform", rayTransform}, {"intersects", rayIntersects}});
    // This runs before the closing tolua_endmodule, so module cc is still the open one when it is
    // called.
    lua_engine_3d_registerBone3D(L);
    tolua_endmodule(L);
    return 0;
}
