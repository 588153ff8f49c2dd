// Script functions that give a node touch state: they find or create the
// node's event node and set its flags, which (un)registers it with the touch
// dispatcher.

#include <cmath>
#include <limits>

#include "engine/2d/CascadeBoundingBox.h"
#include "engine/2d/Node.h"
#include "extras/touch/LuaNodeManager.h"
#include "extras/touch/LuaNodeExt.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/tolua/checked_self.h"
#include "scripting/tolua/tolua.h"

namespace {

// The label is the script-side name of the calling function, passed on to the self check.
engine::Node* checkNode(lua_State* L, const char* label) { return tolua_checkself<engine::Node>(L, "cc.Node", label); }

// Looks up touch state without creating the manager or an event node, so the getters below leave
// no trace on a node they merely query. The result is null when either is absent.
LuaEventNode* existingEventNode(engine::Node* node) {
    LuaNodeManager* manager = LuaNodeManager::getInstanceIfAny();
    return manager ? manager->getLuaNodeByNode(node, false) : nullptr;
}

// With create set, the setters use the result directly; without it, the result may be null and has
// to be tested.
LuaEventNode* eventNodeOf(engine::Node* node, bool create) {
    return create ? LuaNodeManager::getInstance()->getLuaNodeByNode(node, true) : existingEventNode(node);
}

// The mode truncated toward zero; values no int can hold read as 0.
int readMode(lua_State* L) {
    // A missing argument falls back to 0.
    const double value = tolua_tonumber(L, 2, 0);
    // The limits are one wider than int because the cast truncates: 2147483647.9 still gives
    // 2147483647, while 2147483648.0 gives 0. Adding 1.0 makes the sum a double, so it cannot
    // overflow int. NaN would pass both comparisons, hence the isfinite test.
    if (!std::isfinite(value) || value <= std::numeric_limits<int>::min() - 1.0 ||
        value >= std::numeric_limits<int>::max() + 1.0)
        return 0;
    return static_cast<int>(value);
}

int isTouchEnabled(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:isTouchEnabled");
    LuaEventNode* eventNode = existingEventNode(node);
    lua_pushboolean(L, eventNode && eventNode->isTouchEnabled());
    return 1;
}

int setTouchEnabled(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:setTouchEnabled");
    // The argument is read before the lookup because it decides whether an event node may be
    // created.
    const bool enabled = tolua_toboolean(L, 2, 0) != 0;
    // Disabling a node that never had touch state creates nothing.
    if (LuaEventNode* eventNode = eventNodeOf(node, enabled))
        eventNode->setTouchEnabled(enabled);
    return 0;
}

int isTouchSwallowEnabled(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:isTouchSwallowEnabled");
    LuaEventNode* eventNode = existingEventNode(node);
    // A node without touch state answers false, although a newly created event node starts with
    // this flag true.
    lua_pushboolean(L, eventNode && eventNode->isTouchSwallowEnabled());
    return 1;
}

int setTouchSwallowEnabled(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:setTouchSwallowEnabled");
    const bool enabled = tolua_toboolean(L, 2, 0) != 0;
    // Creates the event node even for false: the flag defaults to true, so a false that was not
    // stored would be lost.
    eventNodeOf(node, true)->setTouchSwallowEnabled(enabled);
    return 0;
}

int isTouchCaptureEnabled(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:isTouchCaptureEnabled");
    LuaEventNode* eventNode = existingEventNode(node);
    lua_pushboolean(L, eventNode && eventNode->isTouchCaptureEnabled());
    return 1;
}

int setTouchCaptureEnabled(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:setTouchCaptureEnabled");
    const bool enabled = tolua_toboolean(L, 2, 0) != 0;
    // As with swallowing, false must be stored because the default is true.
    eventNodeOf(node, true)->setTouchCaptureEnabled(enabled);
    return 0;
}

int setTouchMode(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:setTouchMode");
    const int mode = readMode(L);
    // The mode can be set before touch is enabled; the event node keeps it and registers nothing
    // until then.
    eventNodeOf(node, true)->setTouchMode(mode);
    return 0;
}

int getTouchMode(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:getTouchMode");
    LuaEventNode* eventNode = existingEventNode(node);
    // The fallback 1 equals the initial mode of a new event node, so creating one does not change
    // the answer.
    lua_pushnumber(L, eventNode ? eventNode->getTouchMode() : 1);
    return 1;
}

int removeTouchEvent(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:removeTouchEvent");
    // Without a manager no node has touch state, so there is nothing to remove and none is
    // created.
    if (LuaNodeManager* manager = LuaNodeManager::getInstanceIfAny())
        manager->removeTouchStateOf(node);
    return 0;
}

int getCascadeBoundingBox(lua_State* L) {
    engine::Node* node = checkNode(L, "cc.Node:getCascadeBoundingBox");
    // Accepts self alone; with extra arguments the script gets no value back.
    if (lua_gettop(L) != 1)
        return 0;
    rect_to_luaval(L, engine::utils::getCascadeBoundingBox(node));
    return 1;
}

// Walked by a range loop, so it needs no null entry at the end, unlike a list given to
// luaL_register.
const luaL_Reg kNodeTouchFunctions[] = {
    {"isTouchEnabled", isTouchEnabled},
    {"setTouchEnabled", setTouchEnabled},
    {"isTouchSwallowEnabled", isTouchSwallowEnabled},
    {"setTouchSwallowEnabled", setTouchSwallowEnabled},
    {"isTouchCaptureEnabled", isTouchCaptureEnabled},
    {"setTouchCaptureEnabled", setTouchCaptureEnabled},
    {"setTouchMode", setTouchMode},
    {"getTouchMode", getTouchMode},
    {"removeTouchEvent", removeTouchEvent},
    {"getCascadeBoundingBox", getCascadeBoundingBox},
};

} // namespace

int lua_engine_nodeext_extendClass_Node(lua_State* L) {
    luaL_getmetatable(L, "cc.Node");
    if (lua_istable(L, -1)) {
        // Entries of the same name already in the metatable are replaced.
        for (const luaL_Reg& entry : kNodeTouchFunctions) {
            lua_pushstring(L, entry.name);
            lua_pushcfunction(L, entry.func);
            // The raw store bypasses any __newindex of the class metatable. It pops key and value,
            // so the table is on top again for the next entry.
            lua_rawset(L, -3);
        }
    }
    // Removes the metatable, or the nil found in its place, so the caller's stack is as it was.
    lua_pop(L, 1);
    return 0;
}
