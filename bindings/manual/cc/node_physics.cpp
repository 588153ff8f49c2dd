// The physics functions of cc.Node and cc.Scene.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/physics/module.h"
#include "engine/2d/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "lua_engine_cc_classes.h"

// Binds the physics calls of nodes and scenes to Lua. Calls on an object check self, then the
// argument count, and only then touch the engine; the two node calls that change state return self
// for chaining, while the getters push what they read. The three node functions are visible
// outside so that the cc.Node function table can list them, whereas the scene functions stay local
// and are installed by lua_engine_extendClass_Scene.
int lua_engine_Node_setPhysicsBody(lua_State* L) {
    auto* node = checkSelf<engine::Node>(L, 1, "cc.Node:setPhysicsBody");
    const int argc = manual_argc(L);
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::Method, "cc.Node:setPhysicsBody", argc, 1);
    engine::PhysicsBody* body = nullptr;
    if (!luaval_to_object<engine::PhysicsBody>(L, 2, "cc.PhysicsBody", &body)) {
        tolua_error(L, "invalid arguments in function 'lua_engine_Node_setPhysicsBody'", nullptr);
        return 0;
    }
    node->setPhysicsBody(body);
    lua_settop(L, 1);
    return 1;
}

// Cuts the stack back to self before returning, so the script gets the node and can chain another
// call.
int lua_engine_Node_removeFromPhysicsWorld(lua_State* L) {
    auto* node = checkSelf<engine::Node>(L, 1, "cc.Node:removeFromPhysicsWorld");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "cc.Node:removeFromPhysicsWorld", argc, 0);
    node->removeFromPhysicsWorld();
    lua_settop(L, 1);
    return 1;
}

int lua_engine_Node_getPhysicsBody(lua_State* L) {
    auto* node = checkSelf<engine::Node>(L, 1, "cc.Node:getPhysicsBody");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "cc.Node:getPhysicsBody", argc, 0);
    object_to_luaval<engine::PhysicsBody>(L, "cc.PhysicsBody", node->getPhysicsBody());
    return 1;
}

namespace {

// Needs a cc.Scene as self, not just a node, because the world is read from the scene.
int Scene_getPhysicsWorld(lua_State* L) {
    auto* scene = checkSelf<engine::Scene>(L, 1, "cc.Scene:getPhysicsWorld");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "cc.Scene:getPhysicsWorld", argc, 0);
    object_to_luaval<engine::PhysicsWorld>(L, "cc.PhysicsWorld", scene->getPhysicsWorld());
    return 1;
}

// A static call: slot 1 is not checked as an object, and a wrong count is reported in the Static
// form.
int Scene_createWithPhysics(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Static, "cc.Scene:createWithPhysics", argc, 0);
    engine::Scene* scene = engine::Scene::createWithPhysics();
    // A failed creation gives the script an explicit nil, so the call has one result on either
    // path.
    if (!scene) {
        lua_pushnil(L);
        return 1;
    }
    toluafix_pushusertype_ccobject(L, static_cast<int>(scene->_ID), &scene->_luaID, scene, "cc.Scene");
    return 1;
}

// The null pair ends the list and must stay last.
const luaL_Reg kSceneFunctions[] = {
    {"getPhysicsWorld", Scene_getPhysicsWorld},
    {"createWithPhysics", Scene_createWithPhysics},
    {nullptr, nullptr},
};

} // namespace

int lua_engine_extendClass_Scene(lua_State* L) {
    manual_extend_class(L, "cc.Scene", kSceneFunctions);
    return 0;
}
