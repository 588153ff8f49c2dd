// cc.PhysicsWorld: the scene of a world, and the point, rectangle and ray
// queries with a script callback.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/2d/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "lua_engine_physics_auto.h"
#include "lua_engine_physics_classes.h"
#include "scripting/LuaEngine.h"

using engine::PhysicsWorld;

// Returns the scene that holds the world, pushed under the type name looked up for it.
int lua_manual_physics_PhysicsWorld_getScene(lua_State* L) {
    auto* world = checkSelf<PhysicsWorld>(L, 1, "cc.PhysicsWorld:getScene");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "getScene", argc, 0);
    engine::Scene* scene = world->getScene();
    // A world without a scene answers nil as an explicit result, before any field of the scene is
    // read.
    if (!scene) {
        lua_pushnil(L);
        return 1;
    }
    const char* type = getLuaTypeName(scene, "cc.Scene");
    // _ID is passed by value but _luaID by address, so the push can write that field of the scene.
    toluafix_pushusertype_ccobject(L, static_cast<int>(scene->_ID), &scene->_luaID, scene, type);
    return 1;
}

namespace {

// Calls the query's script function with the world and one hit; true when it
// answered with a non-zero value.
bool callPhysicsQueryHandler(int handler, PhysicsWorld& world) {
    // The hit must have been pushed on this same Lua state, the engine's own, because the insert
    // below works on its top two values.
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    // The hit is on the stack already, under where the world goes.
    tolua_pushusertype(L, &world, getLuaTypeName(&world, "cc.PhysicsWorld"));
    // Turns hit, world into world, hit, so the script function receives the world first and the
    // hit second.
    lua_insert(L, -2);
    return stack->executeFunctionByHandler(handler, 2) != 0;
}

// Shared steps of the three queries: the handler lives for the call, and
// the stack is cut to the world's slot (emptied when a callback ran).
template <class Run>
int runPhysicsQuery(lua_State* L, PhysicsWorld* world, Run run) {
    // Slot 2 holds the script function. The reference makes it callable by id, even if a callback
    // clears the stack that held it.
    const int handler = toluafix_ref_function(L, 2, 0);
    run(handler);
    // Must come after the run, since every hit calls the function through this id; left out, the
    // reference would outlive the query.
    toluafix_remove_function_by_refid(L, handler);
    // With no hits the world is still in slot 1 and is returned. If a callback emptied the stack,
    // lua_settop fills slot 1 with nil, and the script gets nil.
    lua_settop(L, 1);
    return 1;
}

} // namespace

// Script arguments are the function, then the point. The point is converted before the query
// starts, because callbacks may clear the stack it came from.
int lua_manual_physics_PhysicsWorld_queryPoint(lua_State* L) {
    auto* world = checkSelf<PhysicsWorld>(L, 1, "cc.PhysicsWorld:queryPoint");
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::Method, "queryPoint", argc, 3);
    engine::Vec2 point;
    if (!luaval_to_vec2(L, 3, &point))
        return 0;
    // Capturing by reference is sound because runPhysicsQuery calls this lambda before it returns,
    // while point and world are still in scope.
    return runPhysicsQuery(L, world, [&](int handler) {
        world->queryPoint(
            [L, handler](PhysicsWorld& w, engine::PhysicsShape& shape, void*) {
                // The type name is fixed to cc.PhysicsShape, not looked up for the object as it is
                // for scenes.
                toluafix_pushusertype_ccobject(L, static_cast<int>(shape._ID), &shape._luaID, &shape,
                                               "cc.PhysicsShape");
                return callPhysicsQueryHandler(handler, w);
            },
            point, nullptr);
    });
}

// Works as queryPoint does, with a rectangle in slot 3; a failed conversion returns before the
// function is referenced, so there is nothing to release.
int lua_manual_physics_PhysicsWorld_queryRect(lua_State* L) {
    auto* world = checkSelf<PhysicsWorld>(L, 1, "cc.PhysicsWorld:queryRect");
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::Method, "queryRect", argc, 3);
    engine::Rect rect;
    if (!luaval_to_rect(L, 3, &rect))
        return 0;
    return runPhysicsQuery(L, world, [&](int handler) {
        world->queryRect(
            [L, handler](PhysicsWorld& w, engine::PhysicsShape& shape, void*) {
                toluafix_pushusertype_ccobject(L, static_cast<int>(shape._ID), &shape._luaID, &shape,
                                               "cc.PhysicsShape");
                return callPhysicsQueryHandler(handler, w);
            },
            rect, nullptr);
    });
}

// Takes the function, the start and the end of the ray, in slots 2 to 4.
int lua_manual_physics_PhysicsWorld_rayCast(lua_State* L) {
    auto* world = checkSelf<PhysicsWorld>(L, 1, "cc.PhysicsWorld:rayCast");
    const int argc = manual_argc(L);
    if (argc != 3)
        return binding_wrong_count(L, WrongCount::Method, "rayCast", argc, 4);
    engine::Vec2 start, end;
    bool ok = luaval_to_vec2(L, 3, &start);
    // Both ends are converted even if the first fails, and either failure stops the call before a
    // handler is made.
    ok = luaval_to_vec2(L, 4, &end) && ok;
    if (!ok)
        return 0;
    return runPhysicsQuery(L, world, [&](int handler) {
        world->rayCast(
            [L, handler](PhysicsWorld& w, const engine::PhysicsRayCastInfo& info, void*) {
                // The hit is a ray record instead of a shape. The converter has to leave one
                // value, as the handler call counts on two arguments: world and hit.
                physics_raycastinfo_to_luaval(L, info);
                return callPhysicsQueryHandler(handler, w);
            },
            start, end, nullptr);
    });
}
