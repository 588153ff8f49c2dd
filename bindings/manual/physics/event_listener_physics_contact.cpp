// cc.EventListenerPhysicsContact's script handlers: registerScriptHandler
// with the kinds 53 to 56 installs a callable that pushes the contact (and
// the solve record), calls the script function and reads its answer. The
// solve record's box is emptied when the call returns: the record lives on
// the engine's stack only for that long.

#include "bindings/generator/binding_support.h"
#include "bindings/manual/manual_support.h"
#include "engine/physics/PhysicsContact.h"
#include "lua_engine_physics_auto.h"
#include "lua_engine_physics_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/ScriptHandlerMgr.h"

using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// One box per record class and state, reused for every call: it points at
// the record while the handler runs and is empty afterwards, so a script
// that kept it gets the destroyed-object error. The registry holds the box
// (a userdata never moves), so its slot is written without looking it up.
struct RecordBox {
    unsigned stackSerial = 0; // the state whose registry holds ref
    int ref = LUA_NOREF;
    void** slot = nullptr;
};

RecordBox g_preSolveBox;
RecordBox g_postSolveBox;

// Pushes the record's box with the record in it; returns the box's slot
// (null, with nil pushed, when the record class is not registered).
void** pushRecordBox(LuaStack* stack, RecordBox& box, const char* recordClass, const void* record) {
    lua_State* L = stack->getLuaState();
    if (box.stackSerial != stack->getSerial()) {
        // A box of the class, taken out of the class's box table at once.
        tolua_pushusertype(L, &box, recordClass);
        tolua_empty_box(L, &box, recordClass);
        if (lua_type(L, -1) != LUA_TUSERDATA) { // the class is not registered
            lua_pop(L, 1);
            lua_pushnil(L);
            return nullptr;
        }
        box.slot = static_cast<void**>(lua_touserdata(L, -1));
        box.ref = luaL_ref(L, LUA_REGISTRYINDEX);
        box.stackSerial = stack->getSerial();
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, box.ref);
    *box.slot = const_cast<void*>(record);
    return box.slot;
}

// Pushes the contact and the record (if any), calls the handler, empties the
// record's box; the handler's answer as a boolean (false without a function).
bool callContactHandler(int handler, engine::PhysicsContact& contact, RecordBox* box = nullptr,
                        const void* record = nullptr, const char* recordClass = nullptr) {
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    if (!stack->prepareHandlerCall(handler)) {
        stack->clean();
        return false;
    }
    // The contact lives from the pair's begin to its separate: each of its
    // callbacks pushes the same box.
    stack->pushObjectCached(&contact, "cc.PhysicsContact");
    void** recordSlot = box ? pushRecordBox(stack, *box, recordClass, record) : nullptr;
    const int result = stack->callPreparedHandler(box ? 2 : 1);
    if (recordSlot)
        *recordSlot = nullptr;
    return result != 0;
}

} // namespace

int lua_manual_physics_EventListenerPhysicsContact_registerScriptHandler(lua_State* L) {
    auto* listener =
        checkSelf<engine::EventListenerPhysicsContact>(L, 1, "cc.EventListenerPhysicsContact:registerScriptHandler");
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
            listener->onContactPreSolve = [handler](engine::PhysicsContact& contact,
                                                    engine::PhysicsContactPreSolve& solve) {
                return callContactHandler(handler, contact, &g_preSolveBox, &solve, "cc.PhysicsContactPreSolve");
            };
            break;
        case HandlerType::EVENT_PHYSICS_CONTACT_POSTSOLVE:
            listener->onContactPostSolve = [handler](engine::PhysicsContact& contact,
                                                     const engine::PhysicsContactPostSolve& solve) {
                callContactHandler(handler, contact, &g_postSolveBox, &solve, "cc.PhysicsContactPostSolve");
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
