// Hand-written physics bindings of the world and the body's joints: the
// scene of a world, the point, rectangle and ray queries with a script
// callback, and the registrar of every hand-written physics function.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/physics/module.h"
#include "engine/2d/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "lua_engine_physics_classes.h"
#include "scripting/LuaEngine.h"
#include "bindings/ModuleRegistrars.h"

namespace {

using engine::PhysicsWorld;

// Collects the body's joints into a new Lua array; with no joints the script gets an empty table,
// not nil.
int Body_getJoints(lua_State* L) {
    auto* body = checkSelf<engine::PhysicsBody>(L, 1, "cc.PhysicsBody:getJoints");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "getJoints", argc, 0);
    lua_newtable(L);
    int index = 1;
    for (engine::PhysicsJoint* joint : body->getJoints()) {
        if (!joint)
            continue;
        tolua_pushusertype(L, joint, getLuaTypeName(joint, "cc.PhysicsJoint"));
        // The index moves on only here, after the null check, so stored joints are numbered from 1
        // without gaps. The call pops the joint and leaves the table on top.
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

// Takes no arguments besides the world and returns its scene, or nil when it has none.
int World_getScene(lua_State* L) {
    auto* world = checkSelf<PhysicsWorld>(L, 1, "cc.PhysicsWorld:getScene");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "getScene", argc, 0);
    engine::Scene* scene = world->getScene();
    if (!scene) {
        lua_pushnil(L);
        return 1;
    }
    const char* type = getLuaTypeName(scene, "cc.Scene");
    // The address of _luaID is handed over so the push can update the scene's own field, while _ID
    // is only read.
    toluafix_pushusertype_ccobject(L, static_cast<int>(scene->_ID), &scene->_luaID, scene, type);
    return 1;
}

// Calls the query's script function with the world and one hit; true when it
// answered with a non-zero value.
bool callQueryHandler(int handler, PhysicsWorld& world) {
    // The handler runs on the engine's Lua state. Callers must have pushed the hit there, as the
    // last value, before calling.
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    // The hit is on the stack already, under where the world goes.
    tolua_pushusertype(L, &world, getLuaTypeName(&world, "cc.PhysicsWorld"));
    // Moves the world below the hit, giving the script function its arguments in the order world,
    // hit.
    lua_insert(L, -2);
    return stack->executeFunctionByHandler(handler, 2) != 0;
}

// Shared steps of the three queries: the handler lives for the call, and
// the stack is cut to the world's slot (emptied when a callback ran).
template <class Run>
int runQuery(lua_State* L, PhysicsWorld* world, Run run) {
    // The function in slot 2 is referenced so that it can be called by id for each hit without its
    // stack slot, which a callback may clear.
    const int handler = toluafix_ref_function(L, 2, 0);
    run(handler);
    // Releases the reference once the run is over; the ids captured by the query lambdas are not
    // valid after this point.
    toluafix_remove_function_by_refid(L, handler);
    // lua_settop both cuts and fills: it drops the extra arguments when the stack is intact,
    // leaving the world as the result, and pushes nil when the stack was emptied.
    lua_settop(L, 1);
    return 1;
}

// The point is copied out of slot 3 first, so the query no longer depends on the Lua stack, which
// the callbacks use.
int World_queryPoint(lua_State* L) {
    auto* world = checkSelf<PhysicsWorld>(L, 1, "cc.PhysicsWorld:queryPoint");
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::Method, "queryPoint", argc, 3);
    engine::Vec2 point;
    if (!luaval_to_vec2(L, 3, &point))
        return 0;
    // The outer lambda borrows locals by reference because it runs within this call; the inner one
    // copies the state and the handler id.
    return runQuery(L, world, [&](int handler) {
        world->queryPoint(
            [L, handler](PhysicsWorld& w, engine::PhysicsShape& shape, void*) {
                toluafix_pushusertype_ccobject(L, static_cast<int>(shape._ID), &shape._luaID, &shape,
                                               "cc.PhysicsShape");
                return callQueryHandler(handler, w);
            },
            point, nullptr);
    });
}

// Differs from World_queryPoint only in reading a rectangle and calling queryRect; hits reach the
// script in the same way.
int World_queryRect(lua_State* L) {
    auto* world = checkSelf<PhysicsWorld>(L, 1, "cc.PhysicsWorld:queryRect");
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::Method, "queryRect", argc, 3);
    engine::Rect rect;
    if (!luaval_to_rect(L, 3, &rect))
        return 0;
    return runQuery(L, world, [&](int handler) {
        world->queryRect(
            [L, handler](PhysicsWorld& w, engine::PhysicsShape& shape, void*) {
                toluafix_pushusertype_ccobject(L, static_cast<int>(shape._ID), &shape._luaID, &shape,
                                               "cc.PhysicsShape");
                return callQueryHandler(handler, w);
            },
            rect, nullptr);
    });
}

// Needs three arguments: the function in slot 2, the start in slot 3 and the end in slot 4.
int World_rayCast(lua_State* L) {
    auto* world = checkSelf<PhysicsWorld>(L, 1, "cc.PhysicsWorld:rayCast");
    const int argc = manual_argc(L);
    if (argc != 3)
        return binding_wrong_count(L, WrongCount::Method, "rayCast", argc, 4);
    engine::Vec2 start, end;
    bool ok = luaval_to_vec2(L, 3, &start);
    // Keeping the conversion left of && means the end is always read, and a bad start still makes
    // the result false.
    ok = luaval_to_vec2(L, 4, &end) && ok;
    if (!ok)
        return 0;
    return runQuery(L, world, [&](int handler) {
        world->rayCast(
            [L, handler](PhysicsWorld& w, const engine::PhysicsRayCastInfo& info, void*) {
                // Pushes the ray record as the single hit value that callQueryHandler expects on
                // top of the stack.
                physics_raycastinfo_to_luaval(L, info);
                return callQueryHandler(handler, w);
            },
            start, end, nullptr);
    });
}

} // namespace

// Joined to cc.PhysicsBody by the registrar below, next to a separate table of point functions.
// The null pair ends the list and must stay last.
const luaL_Reg kPhysicsBodyJointFunctions[] = {
    {"getJoints", Body_getJoints},
    {nullptr, nullptr},
};

// The strings are the method names scripts use on cc.PhysicsWorld. New entries go before the null
// pair, which marks the end of the table.
const luaL_Reg kPhysicsWorldFunctions[] = {
    {"getScene", World_getScene},
    {"queryPoint", World_queryPoint},
    {"queryRect", World_queryRect},
    {"rayCast", World_rayCast},
    {nullptr, nullptr},
};

// Adds to classes that must already be registered, so it runs after their registrar. Each registry
// lookup pops what it pushed, because the last step tests whatever the caller left on top of the
// stack. A null state is ignored.
int lua_engine_physics_registerManual(lua_State* L) {
    if (!L)
        return 0;
    // Deleted worlds and joints empty their boxes.
    tolua_plain_class(L, "cc.PhysicsWorld");
    tolua_plain_class(L, "cc.PhysicsJoint");

    // cc.PhysicsBody is extended twice, once with the joint reader and once with the point
    // functions, so the two tables must use different names or the later one would replace the
    // earlier.
    manual_extend_class(L, "cc.PhysicsBody", kPhysicsBodyJointFunctions);
    manual_extend_class(L, "cc.PhysicsBody", kPhysicsBodyPointFunctions);
    manual_extend_class(L, "cc.PhysicsShape", kPhysicsShapeFunctions);
    manual_extend_class(L, "cc.PhysicsShapeBox", kPhysicsShapeBoxFunctions);
    manual_extend_class(L, "cc.PhysicsShapeEdgeBox", kPhysicsShapeEdgeBoxFunctions);
    manual_extend_class(L, "cc.PhysicsShapePolygon", kPhysicsShapePolygonFunctions);
    manual_extend_class(L, "cc.PhysicsShapeEdgePolygon", kPhysicsShapeEdgePolygonFunctions);
    manual_extend_class(L, "cc.PhysicsShapeEdgeChain", kPhysicsShapeEdgeChainFunctions);
    manual_extend_class(L, "cc.PhysicsWorld", kPhysicsWorldFunctions);

    // tolua keeps each class's metatable in the registry under its type name. If the class is
    // missing the lookup gives nil, and the constants are skipped without an error.
    lua_pushstring(L, "cc.PhysicsWorld");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        const struct {
            const char* name;
            int value;
        } constants[] = {
            {"DEBUGDRAW_NONE", PhysicsWorld::DEBUGDRAW_NONE},       {"DEBUGDRAW_SHAPE", PhysicsWorld::DEBUGDRAW_SHAPE},
            {"DEBUGDRAW_JOINT", PhysicsWorld::DEBUGDRAW_JOINT},     {"DEBUGDRAW_CONTACT", PhysicsWorld::DEBUGDRAW_CONTACT},
            {"DEBUGDRAW_ALL", PhysicsWorld::DEBUGDRAW_ALL},
        };
        for (const auto& constant : constants) {
            lua_pushstring(L, constant.name);
            lua_pushnumber(L, constant.value);
            // With the name and value pushed, the class table sits at -3. lua_rawset pops both, so
            // the table is on top again for the next constant.
            lua_rawset(L, -3);
        }
    }
    // Pops one value in either case, the class table or the nil of a failed lookup.
    lua_pop(L, 1);

    lua_pushstring(L, "cc.EventListenerPhysicsContact");
    lua_rawget(L, LUA_REGISTRYINDEX);
    // The contact listener gets its function straight into the class table on top of the stack,
    // and only if that class is registered.
    if (lua_istable(L, -1))
        tolua_function(L, "registerScriptHandler", lua_engine_physics_EventListenerPhysicsContact_registerScriptHandler);
    lua_pop(L, 1);

    // Start-up leaves the global table on top; a bare stack gets the global directly.
    if (lua_istable(L, -1)) {
        // Writes into the table on top, which here is the one the caller left, since the lookups
        // above have popped theirs.
        tolua_constant(L, "PHYSICS_INFINITY", engine::PHYSICS_INFINITY);
    } else {
        lua_pushnumber(L, engine::PHYSICS_INFINITY);
        // Pops the number, so this branch also leaves the caller's stack as it found it.
        lua_setglobal(L, "PHYSICS_INFINITY");
    }
    return 0;
}
