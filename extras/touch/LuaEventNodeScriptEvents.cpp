// How an event node hands a touch event to the scripts: the function the
// scripts stored as cc.Node.EventDispatcher, called with the node's existing
// script object, the event id and the event table.

#include <cstdio>
#include <string>

#include <lua.hpp>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/events/Touch.h"
#include "extras/touch/LuaEventNode.h"
#include "extras/touch/LuaTouchEventKinds.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/LuaValue.h"

namespace {

const char* const kEventNames[] = {"began", "moved", "ended", "cancelled", "added", "removed"};

const char* eventName(int kind) { return kind >= 0 && kind <= kLuaTouchRemoved ? kEventNames[kind] : "unknown"; }

const char* phaseName(int phase) {
    if (phase == kLuaTouchPhaseCapturing)
        return "capturing";
    if (phase == kLuaTouchPhaseTargeting)
        return "targeting";
    return "unknown";
}

engine::Vec2 toGL(const engine::Vec2& viewPoint) { return engine::Director::getInstance()->convertToGL(viewPoint); }

void addCoordinates(LuaValueDict& dict, engine::Touch* touch) {
    const engine::Vec2 location = toGL(touch->getLocationInView());
    const engine::Vec2 previous = toGL(touch->getPreviousLocationInView());
    dict["x"] = LuaValue::floatValue(location.x);
    dict["y"] = LuaValue::floatValue(location.y);
    dict["prevX"] = LuaValue::floatValue(previous.x);
    dict["prevY"] = LuaValue::floatValue(previous.y);
}

// Leaves [metatable, function, object, event id] on an emptied stack and
// returns the stack; null, with the stack emptied, when no script can take
// the event (no node, a node scripts never saw, or no live script object).
LuaStack* pushTouchDispatcher(engine::Node* node, int phase) {
    if (!node || node->_luaID < 1)
        return nullptr;
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    stack->clean();
    luaL_getmetatable(L, "cc.Node");
    if (!lua_istable(L, -1)) {
        stack->clean();
        return nullptr;
    }
    lua_pushstring(L, "EventDispatcher");
    lua_rawget(L, -2); // metatable, function
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -3); // metatable, function, boxes
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_getfield(L, LUA_REGISTRYINDEX, "tolua_ubox");
    }
    if (!lua_istable(L, -1)) {
        stack->clean();
        return nullptr;
    }
    lua_pushlightuserdata(L, node);
    lua_rawget(L, -2); // metatable, function, boxes, object
    if (lua_isnil(L, -1)) {
        stack->clean();
        return nullptr;
    }
    lua_pushnumber(L, phase == kLuaTouchPhaseCapturing ? kLuaTouchDispatchCapture : kLuaTouchDispatchTarget);
    lua_remove(L, -3); // metatable, function, object, id
    return stack;
}

bool callTouchDispatcher(LuaStack* stack, const LuaValueDict& event) {
    stack->pushLuaValueDict(event);
    const bool accepted = stack->executeFunction(3) == 1;
    stack->clean();
    return accepted;
}

} // namespace

bool LuaEventNode::executeTouchEvent(int kind, engine::Touch* touch, int phase) {
    if (!touch)
        return false;
    LuaStack* stack = pushTouchDispatcher(getNode(), phase);
    if (!stack)
        return false;
    LuaValueDict event;
    event["name"] = LuaValue::stringValue(eventName(kind));
    event["mode"] = LuaValue::intValue(kLuaTouchModeSingle);
    event["phase"] = LuaValue::stringValue(phaseName(phase));
    addCoordinates(event, touch);
    return callTouchDispatcher(stack, event);
}

bool LuaEventNode::executeTouchesEvent(int kind, const Touches& touches, int phase) {
    LuaStack* stack = pushTouchDispatcher(getNode(), phase);
    if (!stack)
        return false;
    LuaValueDict event;
    event["name"] = LuaValue::stringValue(eventName(kind));
    event["mode"] = LuaValue::intValue(kLuaTouchModeMulti);
    event["phase"] = LuaValue::stringValue(phaseName(phase));
    LuaValueDict points;
    for (engine::Touch* touch : touches) {
        if (!touch)
            continue;
        char id[16];
        std::snprintf(id, sizeof id, "%d", touch->getID());
        LuaValueDict point;
        point["id"] = LuaValue::stringValue(id);
        addCoordinates(point, touch);
        points[id] = LuaValue::dictValue(point);
    }
    event["points"] = LuaValue::dictValue(points);
    return callTouchDispatcher(stack, event);
}
