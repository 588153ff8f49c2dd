// The hand-written functions of cc.Node: its life-cycle and per-frame update
// handlers, value forms (results as several numbers, arguments as one table
// or as separate numbers, a per-child script callback) and its physics body.

#include <string>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/cc/script_handlers.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/2d/Node.h"
#include "engine/physics/PhysicsBody.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"

// ---- handlers ------------------------------------------------------------------------------

int lua_manual_Node_registerScriptHandler(lua_State* L) {
    constexpr const char* label = "cc.Node:registerScriptHandler";
    // The self check runs while the arguments are evaluated, so a wrong object is refused before
    // the shared helper handles the function in slot 2.
    return lua_engine_registerObjectHandler(L, checkSelf<engine::Node>(L, 1, label),
                                            ScriptHandlerMgr::HandlerType::NODE_EVENT, label);
}

// Names the same NODE_EVENT kind as registerScriptHandler; the two must agree, or the handler
// filed there would not be the one removed here.
int lua_manual_Node_unregisterScriptHandler(lua_State* L) {
    constexpr const char* label = "cc.Node:unregisterScriptHandler";
    return lua_engine_unregisterObjectHandler(L, checkSelf<engine::Node>(L, 1, label),
                                              ScriptHandlerMgr::HandlerType::NODE_EVENT, label);
}

// Takes (function, priority) in slots 2 and 3. The priority is converted first although it comes
// second, since referencing the function is the step that would need undoing.
int lua_manual_Node_scheduleUpdateWithPriorityLua(lua_State* L) {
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
    // The node receives the id of the referenced Lua function, not the function itself.
    node->scheduleUpdateWithPriorityLua(toluafix_ref_function(L, 2, 0), priority);
    return 0;
}

int lua_manual_Node_unscheduleUpdate(lua_State* L) {
    constexpr const char* label = "cc.Node:unscheduleUpdate";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, label, argc, 0);
    // Goes straight to the node and not through the object handler helpers, because the update
    // handler was given to the node by scheduleUpdateWithPriorityLua.
    node->unscheduleUpdate();
    return 0;
}

// ---- value forms ---------------------------------------------------------------------------

int lua_manual_Node_getPosition(lua_State* L) {
    // Returns the position as two numbers instead of a table, so a script writes local x, y =
    // node:getPosition().
    constexpr const char* label = "cc.Node:getPosition";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    // Zero, one or two arguments pass. From three on luaL_error raises a Lua error and does not
    // come back.
    if (argc > 2)
        return luaL_error(L, "%s function in Node has wrong number of arguments: %d, was expecting %d\n", label, argc,
                          0);
    // Absent arguments read as 0. The values only seed x and y, whose addresses are then handed to
    // the node's getPosition to be filled.
    float x = static_cast<float>(tolua_tonumber(L, 2, 0));
    float y = static_cast<float>(tolua_tonumber(L, 3, 0));
    node->getPosition(&x, &y);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

// Accepts one size table or two numbers: setContentSize(100, 50) has argc 2 and reads 100 from
// slot 2 and 50 from slot 3. An argument that does not convert ends the call with no result and
// leaves the node's size as it was.
int lua_manual_Node_setContentSize(lua_State* L) {
    constexpr const char* label = "cc.Node:setContentSize";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    engine::Size size;
    if (argc == 1) {
        if (!luaval_to_size(L, 2, &size, label))
            return 0;
    } else if (argc == 2) {
        double width = 0, height = 0;
        if (!luaval_to_number(L, 2, &width, label) || !luaval_to_number(L, 3, &height, label))
            return 0;
        // The converter writes doubles, so both values are narrowed to float here.
        size = engine::Size(static_cast<float>(width), static_cast<float>(height));
    } else {
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    }
    node->setContentSize(size);
    // Cutting the stack to slot 1 leaves self on top, and returning one value then hands the node
    // back for chained calls.
    lua_settop(L, 1);
    return 1;
}

// Works like setContentSize: one point table or two numbers, with self returned. The anchor is set
// only after both coordinates have converted, so a bad y never leaves a half-applied point.
int lua_manual_Node_setAnchorPoint(lua_State* L) {
    constexpr const char* label = "cc.Node:setAnchorPoint";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    engine::Vec2 point;
    if (argc == 1) {
        if (!luaval_to_vec2(L, 2, &point, label))
            return 0;
    } else if (argc == 2) {
        double x = 0, y = 0;
        if (!luaval_to_number(L, 2, &x, label) || !luaval_to_number(L, 3, &y, label))
            return 0;
        point = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    } else {
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    }
    node->setAnchorPoint(point);
    lua_settop(L, 1);
    return 1;
}

// Calls the script function for the children the node's own enumerateChildren selects by name. The
// function is referenced for this one call and its id is freed before returning.
int lua_manual_Node_enumerateChildren(lua_State* L) {
    auto* node = checkSelf<engine::Node>(L, 1, "cc.Node:enumerateChildren");
    const int argc = manual_argc(L);
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::Method, "enumerateChildren", argc, 2);
    // Only a real string counts as a name; a number is not converted and reads as empty. The text
    // is copied because the stack is cleared later.
    const std::string name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    const int handler = toluafix_ref_function(L, 3, 0);
    // The handler runs on the script stack, which it leaves empty: the node
    // is pushed again at the end, and kept alive across the calls.
    node->retain();
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    // The child is the single argument of the handler, hence the 1. A nonzero script result
    // becomes true, which is the answer given back to the enumeration.
    node->enumerateChildren(name, [stack, handler](engine::Node* child) {
        stack->pushObject(child, "cc.Node");
        return stack->executeFunctionByHandler(handler, 1) != 0;
    });
    // The id must outlive the enumeration, since the lambda uses it for each child it is called
    // with.
    LuaEngine::getInstance()->removeScriptHandler(handler);
    lua_settop(L, 0);
    manual_push_object(L, node, "cc.Node");
    // Released only after the push: the script may have dropped the other references, and the push
    // still reads the node.
    node->release();
    return 1;
}

// One argument may be an affine transform or a 4x4 matrix. Both readings are tried on slot 2,
// affine first, and the first that converts decides which overload runs.
int lua_manual_Node_setAdditionalTransform(lua_State* L) {
    constexpr const char* label = "cc.Node:setAdditionalTransform";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc == 1) {
        engine::AffineTransform affine;
        if (luaval_to_affinetransform(L, 2, &affine, label)) {
            node->setAdditionalTransform(affine);
            lua_settop(L, 1);
            return 1;
        }
        engine::Mat4 matrix;
        if (luaval_to_mat4(L, 2, &matrix, label)) {
            // The matrix overload takes a pointer, here to a local, so it is valid only during the
            // call.
            node->setAdditionalTransform(&matrix);
            lua_settop(L, 1);
            return 1;
        }
    }
    // Reached for a count other than 1 and also for a single argument that fits neither form.
    return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
}

int lua_manual_Node_setRotationQuat(lua_State* L) {
    constexpr const char* label = "cc.Node:setRotationQuat";
    auto* node = checkSelf<engine::Node>(L, 1, label);
    const int argc = manual_argc(L);
    engine::Quaternion quat;
    // The count is tested first, so slot 2 is converted only when exactly one argument was given.
    // A failed conversion takes the same error path as a wrong count.
    if (argc != 1 || !luaval_to_quaternion(L, 2, &quat, label))
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    node->setRotationQuat(quat);
    lua_settop(L, 1);
    return 1;
}

// ---- physics -------------------------------------------------------------------------------

int lua_manual_Node_setPhysicsBody(lua_State* L) {
    auto* node = checkSelf<engine::Node>(L, 1, "cc.Node:setPhysicsBody");
    const int argc = manual_argc(L);
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::Method, "cc.Node:setPhysicsBody", argc, 1);
    engine::PhysicsBody* body = nullptr;
    // A value that is not a cc.PhysicsBody is reported through tolua_error and never reaches the
    // node, whose present body stays in place.
    if (!luaval_to_object<engine::PhysicsBody>(L, 2, "cc.PhysicsBody", &body)) {
        tolua_error(L, "invalid arguments in function 'lua_engine_Node_setPhysicsBody'", nullptr);
        return 0;
    }
    node->setPhysicsBody(body);
    lua_settop(L, 1);
    return 1;
}

int lua_manual_Node_removeFromPhysicsWorld(lua_State* L) {
    auto* node = checkSelf<engine::Node>(L, 1, "cc.Node:removeFromPhysicsWorld");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "cc.Node:removeFromPhysicsWorld", argc, 0);
    node->removeFromPhysicsWorld();
    // Self is returned as the setters do, so removal can sit inside a chain of calls.
    lua_settop(L, 1);
    return 1;
}

int lua_manual_Node_getPhysicsBody(lua_State* L) {
    auto* node = checkSelf<engine::Node>(L, 1, "cc.Node:getPhysicsBody");
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "cc.Node:getPhysicsBody", argc, 0);
    // This must leave one value on the stack, because the return below promises Lua one result.
    object_to_luaval<engine::PhysicsBody>(L, "cc.PhysicsBody", node->getPhysicsBody());
    return 1;
}
