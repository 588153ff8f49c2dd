// cc.PhysicsBody: its joints, and bodies created from point lists.

#include "bindings/manual/physics/points.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "lua_engine_physics_auto.h"

using engine::PhysicsMaterial;
using engine::Vec2;

// Builds a fresh Lua array of the body's joints on each call, so a body without joints gives an
// empty table rather than nil.
int lua_manual_physics_PhysicsBody_getJoints(lua_State* L) {
    auto* body = checkSelf<engine::PhysicsBody>(L, 1, "cc.PhysicsBody:getJoints");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "getJoints", argc, 0);
    lua_newtable(L);
    // Advances only when a joint is stored, so a list of joint, null, joint fills slots 1 and 2
    // and the array has no hole to upset its length.
    int index = 1;
    for (engine::PhysicsJoint* joint : body->getJoints()) {
        if (!joint)
            continue;
        tolua_pushusertype(L, joint, getLuaTypeName(joint, "cc.PhysicsJoint"));
        // The joint is on top and the table just below it at -2; lua_rawseti pops the joint,
        // leaving the table on top for the next turn and for the return.
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

// The true flag makes the helper read the optional third argument as an offset point, so the
// callback ignores its border parameter. The helper returns one result, so the callback must leave
// exactly one value on the stack.
int lua_manual_physics_PhysicsBody_createPolygon(lua_State* L) {
    return lua_engine_physics_createFromPoints(
        L, "createPolygon", "lua_engine_physics_PhysicsBody_createPolygon", engine::PHYSICSBODY_MATERIAL_DEFAULT, true,
        [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2& offset, float) {
            object_to_luaval<engine::PhysicsBody>(L, "cc.PhysicsBody",
                                                  engine::PhysicsBody::createPolygon(p, n, m, offset));
        });
}

// With the false flag the optional third argument is a number, the border, which is 1.0 when left
// out; the offset parameter stays zero and is ignored.
int lua_manual_physics_PhysicsBody_createEdgePolygon(lua_State* L) {
    return lua_engine_physics_createFromPoints(
        L, "createEdgePolygon", "lua_engine_physics_PhysicsBody_createEdgePolygon",
        engine::PHYSICSBODY_MATERIAL_DEFAULT, false,
        [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2&, float border) {
            object_to_luaval<engine::PhysicsBody>(L, "cc.PhysicsBody",
                                                  engine::PhysicsBody::createEdgePolygon(p, n, m, border));
        });
}

// Takes the same arguments as createEdgePolygon and differs only in the engine factory it calls.
int lua_manual_physics_PhysicsBody_createEdgeChain(lua_State* L) {
    return lua_engine_physics_createFromPoints(
        L, "createEdgeChain", "lua_engine_physics_PhysicsBody_createEdgeChain", engine::PHYSICSBODY_MATERIAL_DEFAULT,
        false, [L](const Vec2* p, int n, const PhysicsMaterial& m, const Vec2&, float border) {
            object_to_luaval<engine::PhysicsBody>(L, "cc.PhysicsBody",
                                                  engine::PhysicsBody::createEdgeChain(p, n, m, border));
        });
}
