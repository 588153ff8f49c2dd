// Script handlers of nodes and menu items: a node's life-cycle handler, its
// per-frame update handler and a menu item's tap handler.

#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/cc/node_value_forms.h"
#include "bindings/manual/physics/module.h"
#include "engine/2d/Node.h"
#include "engine/menus/MenuItem.h"
#include "lua_engine_cc_classes.h"
#include "scripting/ScriptHandlerMgr.h"

using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// (object, function): files the function under kind, freeing the earlier one.
int registerHandler(lua_State* L, void* object, HandlerType kind, const char* label) {
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    // The count has been checked by now, so a call with too few or too many arguments returns
    // before a function id is created.
    const int handler = toluafix_ref_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(object, handler, kind);
    return 0;
}

// (object): removes the handler of kind and frees its id.
int unregisterHandler(lua_State* L, void* object, HandlerType kind, const char* label) {
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, label, argc, 0);
    // Object and kind together pick the handler, so the caller needs no id from the time of
    // registration.
    ScriptHandlerMgr::getInstance()->removeObjectHandler(object, kind);
    return 0;
}

int Node_registerScriptHandler(lua_State* L) {
    constexpr const char* label = "cc.Node:registerScriptHandler";
    // The object is passed on as a void pointer made from an engine::Node pointer. The unregister
    // call makes it from the same type, which keeps both on the same address.
    return registerHandler(L, checkSelf<engine::Node>(L, 1, label), HandlerType::NODE_EVENT, label);
}

int Node_unregisterScriptHandler(lua_State* L) {
    constexpr const char* label = "cc.Node:unregisterScriptHandler";
    // Self is checked before unregisterHandler looks at the count, so a wrong object is reported
    // ahead of a stray argument.
    return unregisterHandler(L, checkSelf<engine::Node>(L, 1, label), HandlerType::NODE_EVENT, label);
}

// Arguments are (function, priority). Unlike the life-cycle handler, this one is handed to the
// node itself and not filed with ScriptHandlerMgr.
int Node_scheduleUpdateWithPriorityLua(lua_State* L) {
    constexpr const char* label = "cc.Node:scheduleUpdateWithPriorityLua";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, label, argc, 2);
    int priority = 0;
    // A priority that does not convert schedules nothing; the function is
    // not even referenced, so no handler id is left behind.
    if (!luaval_to_int32(L, 3, &priority, label))
        return 0;
    // For a call such as (onUpdate, 5) the priority is already 5 here, and only now is onUpdate
    // turned into an id.
    node->scheduleUpdateWithPriorityLua(toluafix_ref_function(L, 2, 0), priority);
    return 0;
}

// The counterpart of scheduleUpdateWithPriorityLua; a handler set by registerScriptHandler is not
// touched.
int Node_unscheduleUpdate(lua_State* L) {
    constexpr const char* label = "cc.Node:unscheduleUpdate";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, label, argc, 0);
    node->unscheduleUpdate();
    return 0;
}

// Shares registerHandler with the node version and differs in the self type and the MENU_ITEM_TAP
// kind.
int MenuItem_registerScriptTapHandler(lua_State* L) {
    constexpr const char* label = "cc.MenuItem:registerScriptTapHandler";
    return registerHandler(L, checkSelf<engine::MenuItem>(L, 1, label), HandlerType::MENU_ITEM_TAP,
                           label);
}

// The kind must match the one used when registering the tap handler.
int MenuItem_unregisterScriptTapHandler(lua_State* L) {
    constexpr const char* label = "cc.MenuItem:unregisterScriptTapHandler";
    return unregisterHandler(L, checkSelf<engine::MenuItem>(L, 1, label),
                             HandlerType::MENU_ITEM_TAP, label);
}

// Names scripts see on cc.Node, mapped to functions from three places: the handlers above, the
// value forms and the physics calls. A new entry goes before the null pair, which marks the end.
const luaL_Reg kNodeFunctions[] = {
    {"registerScriptHandler", Node_registerScriptHandler},
    {"unregisterScriptHandler", Node_unregisterScriptHandler},
    {"scheduleUpdateWithPriorityLua", Node_scheduleUpdateWithPriorityLua},
    {"unscheduleUpdate", Node_unscheduleUpdate},
    {"getPosition", lua_engine_Node_getPosition},
    {"setContentSize", lua_engine_Node_setContentSize},
    {"setAnchorPoint", lua_engine_Node_setAnchorPoint},
    {"enumerateChildren", lua_engine_Node_enumerateChildren},
    {"setAdditionalTransform", lua_engine_Node_setAdditionalTransform},
    {"setRotationQuat", lua_engine_Node_setRotationQuat},
    {"setPhysicsBody", lua_engine_Node_setPhysicsBody},
    {"removeFromPhysicsWorld", lua_engine_Node_removeFromPhysicsWorld},
    {"getPhysicsBody", lua_engine_Node_getPhysicsBody},
    {nullptr, nullptr},
};

// Holds only the tap handler calls; the null pair closes this list as well.
const luaL_Reg kMenuItemFunctions[] = {
    {"registerScriptTapHandler", MenuItem_registerScriptTapHandler},
    {"unregisterScriptTapHandler", MenuItem_unregisterScriptTapHandler},
    {nullptr, nullptr},
};

} // namespace

// Adds to the cc.Node class table, so that table has to be registered before this runs. It leaves
// no results for Lua.
int lua_engine_extendClass_Node(lua_State* L) {
    manual_extend_class(L, "cc.Node", kNodeFunctions);
    return 0;
}

// Has the same need for an existing class table, here that of cc.MenuItem.
int lua_engine_extendClass_MenuItem(lua_State* L) {
    manual_extend_class(L, "cc.MenuItem", kMenuItemFunctions);
    return 0;
}
