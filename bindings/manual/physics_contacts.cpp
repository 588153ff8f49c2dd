// Script handlers of the physics contact listeners: registerScriptHandler
// with the kinds 53 to 56 installs a callable that pushes the contact (and
// the solve record), calls the script function and reads its answer. The
// solve record's box is emptied when the call returns: the record lives on
// the engine's stack only for that long.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/physics_manual.h"
#include "engine/physics/PhysicsContact.h"
#include "scripting/LuaEngine.h"
#include "scripting/ScriptHandlerMgr.h"

using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// Pushes the contact and the record (if any), calls the handler, empties the
// record's box; the handler's answer as a boolean.
template <class Record>
bool callContactHandler(int handler, engine::PhysicsContact& contact, Record* record, const char* recordClass) {
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    stack->pushObject(&contact, "cc.PhysicsContact");
    int args = 1;
    if (record) {
        tolua_pushusertype(L, const_cast<void*>(static_cast<const void*>(record)), recordClass);
        ++args;
    }
    const int result = stack->executeFunctionByHandler(handler, args);
    stack->clean();
    if (record)
        tolua_empty_box(L, const_cast<void*>(static_cast<const void*>(record)), recordClass);
    return result != 0;
}

} // namespace

int lua_engine_physics_EventListenerPhysicsContact_registerScriptHandler(lua_State* L) {
    auto* listener = tolua_checkself<engine::EventListenerPhysicsContact>(
        L, "cc.EventListenerPhysicsContact", "cc.EventListenerPhysicsContact:registerScriptHandler");
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "'registerScriptHandler' has wrong number of arguments: %d, was expecting %d\n", argc, 2);
    const int kind = static_cast<int>(tolua_tonumber(L, 3, 0));
    if (kind < static_cast<int>(HandlerType::EVENT_PHYSICS_CONTACT_BEGIN) ||
        kind > static_cast<int>(HandlerType::EVENT_PHYSICS_CONTACT_SEPARATE))
        return 0;
    const int handler = toluafix_ref_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, static_cast<HandlerType>(kind));
    switch (static_cast<HandlerType>(kind)) {
    case HandlerType::EVENT_PHYSICS_CONTACT_BEGIN:
        listener->onContactBegin = [handler](engine::PhysicsContact& contact) {
            return callContactHandler<void>(handler, contact, nullptr, nullptr);
        };
        break;
    case HandlerType::EVENT_PHYSICS_CONTACT_PRESOLVE:
        listener->onContactPreSolve = [handler](engine::PhysicsContact& contact, engine::PhysicsContactPreSolve& solve) {
            return callContactHandler(handler, contact, &solve, "cc.PhysicsContactPreSolve");
        };
        break;
    case HandlerType::EVENT_PHYSICS_CONTACT_POSTSOLVE:
        listener->onContactPostSolve = [handler](engine::PhysicsContact& contact,
                                                 const engine::PhysicsContactPostSolve& solve) {
            callContactHandler(handler, contact, &solve, "cc.PhysicsContactPostSolve");
        };
        break;
    default:
        listener->onContactSeparate = [handler](engine::PhysicsContact& contact) {
            callContactHandler<void>(handler, contact, nullptr, nullptr);
        };
        break;
    }
    return 0;
}
