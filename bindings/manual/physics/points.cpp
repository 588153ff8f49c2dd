// Hand-written physics bindings that take or give point lists: the body and
// shape creators from points, the polygon helpers and the point readers.

#include <memory>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/physics/module.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "lua_engine_physics_classes.h"

namespace {

using engine::PhysicsMaterial;
using engine::Vec2;

// A point list read from the script, freed on every path.
struct PointList {
    std::unique_ptr<Vec2[]> points;
    int count = 0;
};

// Reads the point list at lo; logs the two lines of a missing array (a
// failed conversion or an empty list). False when the conversion failed.
bool readPoints(lua_State* L, int lo, PointList* out, const char* binding, int line) {
    Vec2* raw = nullptr;
    int count = 0;
    const bool ok = luaval_to_array_of_vec2(L, lo, &raw, &count);
    out->points.reset(raw);
    out->count = raw ? count : 0;
    if (!raw) {
        engine::log("lua: ERROR: File %s: Line: %d, Function: %s", __FILE__, line, binding);
        engine::log("Invalid Native Object");
    }
    return ok;
}

int staticWrongCount(lua_State* L, const char* name, int argc, int expected) {
    return binding_wrong_count(L, WrongCount::Static, name, argc, expected);
}

// The shared shape of the point-list creators: points, then an optional
// material, then an optional number (border) or point (offset).
template <class Create>
int createFromPoints(lua_State* L, const char* name, const char* binding, const PhysicsMaterial& defaultMaterial,
                     bool offsetLast, Create create) {
    const int argc = manual_argc(L);
    if (argc < 1 || argc > 3)
        return staticWrongCount(L, name, argc, 2);
    PointList list;
    bool ok = readPoints(L, 2, &list, binding, __LINE__);
    PhysicsMaterial material = defaultMaterial;
    if (argc >= 2) {
        material = PhysicsMaterial();
        ok = luaval_to_physics_material(L, 3, &material) && ok;
    }
    Vec2 offset = Vec2::ZERO;
    double border = 1.0;
    if (argc >= 3)
        ok = (offsetLast ? luaval_to_vec2(L, 4, &offset) : luaval_to_number(L, 4, &border)) && ok;
    if (!ok)
        return 0;
    create(list.points.get(), list.count, material, offset, static_cast<float>(border));
    return 1;
}

int Body_createPolygon(lua_State* L) {
    return createFromPoints(L, "createPolygon", "lua_engine_physics_PhysicsBody_createPolygon",
                            engine::PHYSICSBODY_MATERIAL_DEFAULT, true,
                            [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2& offset, float) {
                                object_to_luaval<engine::PhysicsBody>(
                                    L, "cc.PhysicsBody", engine::PhysicsBody::createPolygon(p, n, m, offset));
                            });
}

int Body_createEdgePolygon(lua_State* L) {
    return createFromPoints(L, "createEdgePolygon", "lua_engine_physics_PhysicsBody_createEdgePolygon",
                            engine::PHYSICSBODY_MATERIAL_DEFAULT, false,
                            [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2&, float border) {
                                object_to_luaval<engine::PhysicsBody>(
                                    L, "cc.PhysicsBody", engine::PhysicsBody::createEdgePolygon(p, n, m, border));
                            });
}

int Body_createEdgeChain(lua_State* L) {
    return createFromPoints(L, "createEdgeChain", "lua_engine_physics_PhysicsBody_createEdgeChain",
                            engine::PHYSICSBODY_MATERIAL_DEFAULT, false,
                            [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2&, float border) {
                                object_to_luaval<engine::PhysicsBody>(
                                    L, "cc.PhysicsBody", engine::PhysicsBody::createEdgeChain(p, n, m, border));
                            });
}

int ShapePolygon_create(lua_State* L) {
    return createFromPoints(L, "create", "lua_engine_physics_PhysicsShapePolygon_create",
                            engine::PHYSICSSHAPE_MATERIAL_DEFAULT, true,
                            [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2& offset, float) {
                                object_to_luaval<engine::PhysicsShapePolygon>(
                                    L, "cc.PhysicsShapePolygon", engine::PhysicsShapePolygon::create(p, n, m, offset));
                            });
}

int ShapeEdgePolygon_create(lua_State* L) {
    return createFromPoints(L, "create", "lua_engine_physics_PhysicsShapeEdgePolygon_create",
                            engine::PHYSICSSHAPE_MATERIAL_DEFAULT, false,
                            [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2&, float border) {
                                object_to_luaval<engine::PhysicsShapeEdgePolygon>(
                                    L, "cc.PhysicsShapeEdgePolygon",
                                    engine::PhysicsShapeEdgePolygon::create(p, n, m, border));
                            });
}

int ShapeEdgeChain_create(lua_State* L) {
    return createFromPoints(L, "create", "lua_engine_physics_PhysicsShapeEdgeChain_create",
                            engine::PHYSICSSHAPE_MATERIAL_DEFAULT, false,
                            [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2&, float border) {
                                object_to_luaval<engine::PhysicsShapeEdgeChain>(
                                    L, "cc.PhysicsShapeEdgeChain",
                                    engine::PhysicsShapeEdgeChain::create(p, n, m, border));
                            });
}

int ShapePolygon_calculateArea(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 1)
        return staticWrongCount(L, "calculateArea", argc, 2);
    PointList list;
    if (!readPoints(L, 2, &list, "lua_engine_physics_PhysicsShapePolygon_calculateArea", __LINE__))
        return 0;
    tolua_pushnumber(L, engine::PhysicsShapePolygon::calculateArea(list.points.get(), list.count));
    return 1;
}

int ShapePolygon_calculateMoment(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 2)
        return staticWrongCount(L, "calculateMoment", argc, 3);
    double mass = 0;
    bool ok = luaval_to_number(L, 2, &mass);
    PointList list;
    ok = readPoints(L, 3, &list, "lua_engine_physics_PhysicsShapePolygon_calculateMoment", __LINE__) && ok;
    if (!ok)
        return 0;
    tolua_pushnumber(L, engine::PhysicsShapePolygon::calculateMoment(static_cast<float>(mass), list.points.get(),
                                                                       list.count, Vec2::ZERO));
    return 1;
}

int Shape_getPolyonCenter(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 1)
        return staticWrongCount(L, "getPolyonCenter", argc, 2);
    PointList list;
    if (!readPoints(L, 2, &list, "lua_engine_physics_PhysicsShape_getPolyonCenter", __LINE__))
        return 0;
    vec2_to_luaval(L, engine::PhysicsShape::getPolyonCenter(list.points.get(), list.count));
    return 1;
}

int Shape_recenterPoints(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return staticWrongCount(L, "recenterPoints", argc, 2);
    PointList list;
    bool ok = readPoints(L, 2, &list, "lua_engine_physics_PhysicsShape_recenterPoints", __LINE__);
    Vec2 center = Vec2::ZERO;
    if (argc == 2)
        ok = luaval_to_vec2(L, 3, &center) && ok;
    if (!ok)
        return 0;
    engine::PhysicsShape::recenterPoints(list.points.get(), list.count, center);
    vec2_array_to_luaval(L, list.points.get(), list.count);
    return 1;
}

// The point readers: the count, then the points into an array of that many.
template <class Shape>
int pushPoints(lua_State* L, const char* label, int fixedCount) {
    auto* shape = checkSelf<Shape>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "getPoints", argc, 1);
    const int count = fixedCount > 0 ? fixedCount : shape->getPointsCount();
    std::unique_ptr<Vec2[]> points(new Vec2[static_cast<std::size_t>(count > 0 ? count : 1)]);
    shape->getPoints(points.get());
    vec2_array_to_luaval(L, points.get(), count);
    return 1;
}

int ShapeBox_getPoints(lua_State* L) {
    return pushPoints<engine::PhysicsShapeBox>(L, "cc.PhysicsShapeBox:getPoints", 4);
}
int ShapePolygon_getPoints(lua_State* L) {
    return pushPoints<engine::PhysicsShapePolygon>(L, "cc.PhysicsShapePolygon:getPoints", 0);
}
int ShapeEdgePolygon_getPoints(lua_State* L) {
    return pushPoints<engine::PhysicsShapeEdgePolygon>(L, "cc.PhysicsShapeEdgePolygon:getPoints", 0);
}
int ShapeEdgeChain_getPoints(lua_State* L) {
    return pushPoints<engine::PhysicsShapeEdgeChain>(L, "cc.PhysicsShapeEdgeChain:getPoints", 0);
}

} // namespace

const luaL_Reg kPhysicsBodyPointFunctions[] = {
    {"createPolygon", Body_createPolygon},
    {"createEdgeChain", Body_createEdgeChain},
    {"createEdgePolygon", Body_createEdgePolygon},
    {nullptr, nullptr},
};

const luaL_Reg kPhysicsShapeFunctions[] = {
    {"recenterPoints", Shape_recenterPoints},
    {"getPolyonCenter", Shape_getPolyonCenter},
    {nullptr, nullptr},
};

const luaL_Reg kPhysicsShapeBoxFunctions[] = {
    {"getPoints", ShapeBox_getPoints},
    {nullptr, nullptr},
};

const luaL_Reg kPhysicsShapeEdgeBoxFunctions[] = {
    {"getPoints", ShapeEdgePolygon_getPoints},
    {nullptr, nullptr},
};

const luaL_Reg kPhysicsShapePolygonFunctions[] = {
    {"getPoints", ShapePolygon_getPoints},
    {"create", ShapePolygon_create},
    {"calculateArea", ShapePolygon_calculateArea},
    {"calculateMoment", ShapePolygon_calculateMoment},
    {nullptr, nullptr},
};

const luaL_Reg kPhysicsShapeEdgePolygonFunctions[] = {
    {"getPoints", ShapeEdgePolygon_getPoints},
    {"create", ShapeEdgePolygon_create},
    {nullptr, nullptr},
};

const luaL_Reg kPhysicsShapeEdgeChainFunctions[] = {
    {"getPoints", ShapeEdgeChain_getPoints},
    {"create", ShapeEdgeChain_create},
    {nullptr, nullptr},
};
