// The physics functions of cc.Scene.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/2d/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_Scene_getPhysicsWorld(lua_State* L) {
    auto* scene = checkSelf<engine::Scene>(L, 1, "cc.Scene:getPhysicsWorld");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "cc.Scene:getPhysicsWorld", argc, 0);
    object_to_luaval<engine::PhysicsWorld>(L, "cc.PhysicsWorld", scene->getPhysicsWorld());
    return 1;
}

// Called on the class, so there is no self to check and a wrong count is reported as Static.
int lua_manual_Scene_createWithPhysics(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Static, "cc.Scene:createWithPhysics", argc, 0);
    engine::Scene* scene = engine::Scene::createWithPhysics();
    // The null test must precede the push, which reads _ID and takes the address of _luaID from
    // the scene.
    if (!scene) {
        lua_pushnil(L);
        return 1;
    }
    // The address of _luaID is passed, not its value, so the tolua layer can record the
    // script-side id in the scene itself.
    toluafix_pushusertype_ccobject(L, static_cast<int>(scene->_ID), &scene->_luaID, scene, "cc.Scene");
    return 1;
}
