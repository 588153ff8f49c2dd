/*
 * Binds just enough of the engine to Lua for scripts to build and change a node tree. Each
 * function checks its self argument, calls one engine method and returns the number of values it
 * pushed. registerTouchNodeClasses puts them into module cc, bases before derived classes, so that
 * a scene or layer finds the node functions through its chain. It does its work once per Lua
 * state, so every test may call it.
 */
#pragma once
// The few cc classes and functions the touch scripts use, bound by hand for
// these tests so that they need the script host only: cc.Ref, cc.Node,
// cc.Scene, cc.Layer and cc.Director, with the boxes and self checks of the
// real bindings.

#include <initializer_list>
#include <typeinfo>
#include <vector>

#include <lua.hpp>

#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "scripting/conversions/LuaObjectConversions.h"
#include "scripting/tolua/checked_self.h"
#include "scripting/tolua/tolua.h"

namespace touch_test {

inline engine::Node* checkNode(lua_State* L, const char* label) {
    return tolua_checkself<engine::Node>(L, "cc.Node", label);
}

// Changes the engine's reference count, which Lua's own references to the object don't do. A
// script that takes a node out of the tree and still needs it calls this first and pairs it with
// one release.
inline int refRetain(lua_State* L) {
    tolua_checkself<engine::Ref>(L, "cc.Ref", "cc.Ref:retain")->retain();
    return 0;
}
inline int refRelease(lua_State* L) {
    tolua_checkself<engine::Ref>(L, "cc.Ref", "cc.Ref:release")->release();
    return 0;
}
// create() returns an autoreleased node, so it lasts past the next drain of the pool only if a
// parent or a retain holds it.
inline int nodeCreate(lua_State* L) {
    object_to_luaval<engine::Node>(L, "cc.Node", engine::Node::create());
    return 1;
}
inline int nodeSetName(lua_State* L) {
    checkNode(L, "cc.Node:setName")->setName(luaL_checkstring(L, 2));
    return 0;
}
inline int nodeGetName(lua_State* L) {
    lua_pushstring(L, checkNode(L, "cc.Node:getName")->getName().c_str());
    return 1;
}
inline int nodeAddChild(lua_State* L) {
    engine::Node* self = checkNode(L, "cc.Node:addChild");
    engine::Node* child = nullptr;
    // Refuses both a value that isn't a node and one that converts to null.
    if (!luaval_to_object<engine::Node>(L, 2, "cc.Node", &child) || !child)
        return luaL_error(L, "cc.Node:addChild: node expected");
    // Without a third argument the child gets z-order 0.
    self->addChild(child, static_cast<int>(luaL_optinteger(L, 3, 0)));
    return 0;
}
inline int nodeReorderChild(lua_State* L) {
    engine::Node* self = checkNode(L, "cc.Node:reorderChild");
    engine::Node* child = nullptr;
    if (!luaval_to_object<engine::Node>(L, 2, "cc.Node", &child) || !child)
        return luaL_error(L, "cc.Node:reorderChild: node expected");
    // The z-order is required here, unlike in addChild.
    self->reorderChild(child, static_cast<int>(luaL_checkinteger(L, 3)));
    return 0;
}
inline int nodeRemoveFromParent(lua_State* L) {
    // This may drop the last reference and destroy the node, so nothing uses it afterwards.
    checkNode(L, "cc.Node:removeFromParent")->removeFromParent();
    return 0;
}
inline int nodeSetVisible(lua_State* L) {
    // Lua truth applies: nil or a missing argument hides the node, while the number 0 shows it.
    checkNode(L, "cc.Node:setVisible")->setVisible(lua_toboolean(L, 2) != 0);
    return 0;
}
inline int nodeSetGlobalZOrder(lua_State* L) {
    checkNode(L, "cc.Node:setGlobalZOrder")->setGlobalZOrder(static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}
inline int layerCreate(lua_State* L) {
    object_to_luaval<engine::Layer>(L, "cc.Layer", engine::Layer::create());
    return 1;
}
// Stand-ins for a layer's own touch functions, which come first in its chain.
inline int layerSetTouchEnabled(lua_State* L) {
    // Checks self and ignores the flag. A call on a layer that ends here leaves the node's touch
    // state as it was, and isTouchEnabled below answers false whatever was set.
    tolua_checkself<engine::Layer>(L, "cc.Layer", "cc.Layer:setTouchEnabled");
    return 0;
}
inline int layerIsTouchEnabled(lua_State* L) {
    tolua_checkself<engine::Layer>(L, "cc.Layer", "cc.Layer:isTouchEnabled");
    lua_pushboolean(L, 0);
    return 1;
}
inline int directorGetInstance(lua_State* L) {
    object_to_luaval<engine::Director>(L, "cc.Director", engine::Director::getInstance());
    return 1;
}
inline int directorGetRunningScene(lua_State* L) {
    auto* self = tolua_checkself<engine::Director>(L, "cc.Director", "cc.Director:getRunningScene");
    object_to_luaval<engine::Scene>(L, "cc.Scene", self->getRunningScene());
    return 1;
}

template <class T>
void registerClass(lua_State* L, const char* shortName, const char* scriptName, const char* base,
                   std::initializer_list<luaL_Reg> functions) {
    // The initializer list is read-only and has no end mark, so it is copied and closed with the
    // null pair that ends a luaL_Reg array. An empty list still yields a valid array.
    std::vector<luaL_Reg> list(functions);
    list.push_back({nullptr, nullptr});
    tolua_registerclass(L, shortName, scriptName, base, nullptr, -1, list.data(), typeid(T).name());
}

// Registers the classes into module cc of the globals once per state; leaves
// the stack as it was.
inline void registerTouchNodeClasses(lua_State* L) {
    const int top = lua_gettop(L);
    // The metatable of cc.Node serves as the mark that this state has been set up. The lookup
    // pushes a value either way, so the stack is reset before the early return.
    luaL_getmetatable(L, "cc.Node");
    const bool registered = lua_istable(L, -1);
    lua_settop(L, top);
    if (registered)
        return;
    // tolua_module creates its table in the one on top of the stack, so the globals have to be
    // there for cc to become a global.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_open(L);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    registerClass<engine::Ref>(L, "Ref", "cc.Ref", "", {{"retain", refRetain}, {"release", refRelease}});
    registerClass<engine::Node>(L, "Node", "cc.Node", "cc.Ref",
                                {{"create", nodeCreate},
                                 {"setName", nodeSetName},
                                 {"getName", nodeGetName},
                                 {"addChild", nodeAddChild},
                                 {"reorderChild", nodeReorderChild},
                                 {"removeFromParent", nodeRemoveFromParent},
                                 {"setVisible", nodeSetVisible},
                                 {"setGlobalZOrder", nodeSetGlobalZOrder}});
    // Adds no functions of its own: T.scene gets addChild and the rest from cc.Node.
    registerClass<engine::Scene>(L, "Scene", "cc.Scene", "cc.Node", {});
    registerClass<engine::Layer>(
        L, "Layer", "cc.Layer", "cc.Node",
        {{"create", layerCreate}, {"setTouchEnabled", layerSetTouchEnabled}, {"isTouchEnabled", layerIsTouchEnabled}});
    // With no base class, the director offers scripts neither retain nor release.
    registerClass<engine::Director>(
        L, "Director", "cc.Director", "",
        {{"getInstance", directorGetInstance}, {"getRunningScene", directorGetRunningScene}});
    tolua_endmodule(L);
    // Removes the globals table pushed above.
    lua_settop(L, top);
}

} // namespace touch_test
