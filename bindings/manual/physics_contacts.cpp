// Script handlers of the physics contact listeners: registerScriptHandler
// with the kinds 53 to 56 installs a callable that pushes the contact (and
// the solve record), calls the script function and reads its answer. The
// solve record's box is emptied when the call returns: the record lives on
// the engine's stack only for that long.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/physics_manual.h"
#include "engine/physics/PhysicsContact.h"
#include "lua_engine_physics_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/ScriptHandlerMgr.h"

using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

char kPreSolveBoxKey;
char kPostSolveBoxKey;

// One box per record class and state, reused for every call: it points at
// the record while the handler runs and is empty afterwards, so a script
// that kept it gets the destroyed-object error. Leaves the box on the stack.
// Pushes the record's box with the record in it; returns the box's slot.
void** pushRecordBox(lua_State* L, char* key, const char* recordClass, const void* record) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) != LUA_TUSERDATA) {
        lua_pop(L, 1);
        // A box of the class, taken out of the class's box table at once.
        tolua_pushusertype(L, key, recordClass);
        tolua_empty_box(L, key, recordClass);
        if (lua_type(L, -1) != LUA_TUSERDATA) { // the class is not registered
            lua_pop(L, 1);
            lua_pushnil(L);
            return nullptr;
        }
        lua_pushlightuserdata(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    auto** slot = static_cast<void**>(lua_touserdata(L, -1));
    *slot = const_cast<void*>(record);
    return slot;
}

// Pushes the contact and the record (if any), calls the handler, empties the
// record's box; the handler's answer as a boolean.
bool callContactHandler(int handler, engine::PhysicsContact& contact, const void* record = nullptr,
                        char* recordKey = nullptr, const char* recordClass = nullptr) {
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    // A contact is pushed once per callback of its pair: after the first,
    // its rooted box is the one pushObject would find.
    if (contact._luaID == 0 || !tolua_push_rooted_box(L, &contact))
        stack->pushObject(&contact, "cc.PhysicsContact");
    int args = 1;
    void** recordSlot = nullptr;
    if (record) {
        recordSlot = pushRecordBox(L, recordKey, recordClass, record);
        ++args;
    }
    const int result = stack->executeFunctionByHandler(handler, args);
    stack->clean();
    // The registry keeps the box (a userdata never moves), so its slot is
    // emptied without looking the box up again.
    if (recordSlot)
        *recordSlot = nullptr;
    return result != 0;
}

} // namespace

int lua_engine_physics_EventListenerPhysicsContact_registerScriptHandler(lua_State* L) {
    auto* listener = checkSelf<engine::EventListenerPhysicsContact>(
        L, 1, "cc.EventListenerPhysicsContact:registerScriptHandler");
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
            return callContactHandler(handler, contact);
        };
        break;
    case HandlerType::EVENT_PHYSICS_CONTACT_PRESOLVE:
        listener->onContactPreSolve = [handler](engine::PhysicsContact& contact, engine::PhysicsContactPreSolve& solve) {
            return callContactHandler(handler, contact, &solve, &kPreSolveBoxKey, "cc.PhysicsContactPreSolve");
        };
        break;
    case HandlerType::EVENT_PHYSICS_CONTACT_POSTSOLVE:
        listener->onContactPostSolve = [handler](engine::PhysicsContact& contact,
                                                 const engine::PhysicsContactPostSolve& solve) {
            callContactHandler(handler, contact, &solve, &kPostSolveBoxKey, "cc.PhysicsContactPostSolve");
        };
        break;
    default:
        listener->onContactSeparate = [handler](engine::PhysicsContact& contact) {
            callContactHandler(handler, contact);
        };
        break;
    }
    return 0;
}
