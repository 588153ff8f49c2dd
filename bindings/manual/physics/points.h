#pragma once
// Point lists of the physics bindings: read from scripts by the body and
// shape creators and the polygon helpers, pushed by the shapes' point readers.

#include <memory>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "lua_engine_physics_classes.h"

// A point list read from the script, freed on every path.
struct PhysicsPointList {
    std::unique_ptr<engine::Vec2[]> points;
    int count = 0;
};

// Reads the point list at lo; logs the two lines of a missing array (a
// failed conversion or an empty list). False when the conversion failed.
bool lua_engine_physics_readPoints(lua_State* L, int lo, PhysicsPointList* out, const char* binding, int line);

int lua_engine_physics_staticWrongCount(lua_State* L, const char* name, int argc, int expected);

// The shared shape of the point-list creators: points, then an optional
// material, then an optional number (border) or point (offset).
template <class Create>
int lua_engine_physics_createFromPoints(lua_State* L, const char* name, const char* binding,
                                        const engine::PhysicsMaterial& defaultMaterial, bool offsetLast,
                                        Create create) {
    const int argc = manual_argc(L);
    if (argc < 1 || argc > 3)
        return lua_engine_physics_staticWrongCount(L, name, argc, 2);
    PhysicsPointList list;
    bool ok = lua_engine_physics_readPoints(L, 2, &list, binding, __LINE__);
    engine::PhysicsMaterial material = defaultMaterial;
    if (argc >= 2) {
        material = engine::PhysicsMaterial();
        ok = luaval_to_physics_material(L, 3, &material) && ok;
    }
    engine::Vec2 offset = engine::Vec2::ZERO;
    double border = 1.0;
    if (argc >= 3)
        ok = (offsetLast ? luaval_to_vec2(L, 4, &offset) : luaval_to_number(L, 4, &border)) && ok;
    if (!ok)
        return 0;
    create(list.points.get(), list.count, material, offset, static_cast<float>(border));
    return 1;
}

// The point readers: the count, then the points into an array of that many.
template <class Shape>
int lua_engine_physics_pushPoints(lua_State* L, const char* label, int fixedCount) {
    auto* shape = checkSelf<Shape>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "getPoints", argc, 1);
    const int count = fixedCount > 0 ? fixedCount : shape->getPointsCount();
    std::unique_ptr<engine::Vec2[]> points(new engine::Vec2[static_cast<std::size_t>(count > 0 ? count : 1)]);
    shape->getPoints(points.get());
    vec2_array_to_luaval(L, points.get(), count);
    return 1;
}
