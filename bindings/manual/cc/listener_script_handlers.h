#pragma once
// What the event listeners' script functions share: create,
// registerScriptHandler (a handler kind per callback) and clone (the copy
// gets handler ids of its own for the same functions). The installed
// callables hand the listener and the event data to the script engine, which
// finds the function by listener and kind. Each listener class's file
// describes itself with a ListenerScript and hands it to these templates.

#include <cstddef>

#include "bindings/manual/manual_support.h"
#include "engine/events/EventListener.h"
#include "lua_engine_cc_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"
#include "scripting/ScriptHandlerMgr.h"

namespace listener_script {

using HandlerType = ScriptHandlerMgr::HandlerType;

// Hands the event to the script function filed under the listener and kind.
int deliver(engine::EventListener* listener, HandlerType kind, HandlerEventValue value);
// A kind read from a script number, truncated toward zero; -1 when it is no int.
int kindFromNumber(lua_Number number);
// Frees a handler id nothing keeps (0 is none).
void releaseHandler(int handler);

template <class T>
struct ListenerScript {
    const char* createLabel;
    const char* registerLabel;
    const char* cloneLabel;
    // The kinds of the class, in the order clone copies them.
    const HandlerType* kinds;
    std::size_t kindCount;
    // Installs the callable of kind in the matching member; false when the kind is another class's.
    bool (*install)(T* listener, HandlerType kind);
    // What else a copy takes over from its source; may be null.
    void (*copyState)(T* source, T* copy);
};

template <class T>
int create(lua_State* L, const ListenerScript<T>& script) {
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, script.createLabel, argc, 0);
    T* listener = T::create();
    if (!listener)
        return 0;
    object_to_luaval<T>(L, BindingScriptClass<T>::name, listener);
    return 1;
}

template <class T>
int registerHandler(lua_State* L, const ListenerScript<T>& script) {
    T* listener = checkSelf<T>(L, 1, script.registerLabel);
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, script.registerLabel, argc, 2);
    const int handler = toluafix_ref_function(L, 2, 0);
    const auto kind = toHandlerType(kindFromNumber(tolua_tonumber(L, 3, 0)));
    bool ownKind = false;
    for (std::size_t i = 0; i < script.kindCount; ++i)
        ownKind = ownKind || script.kinds[i] == kind;
    if (!ownKind) {
        // Another class's kind: nothing is filed, so the id would only leak.
        releaseHandler(handler);
        return 0;
    }
    ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, kind);
    script.install(listener, kind);
    return 0;
}

// Gives the copy its own id for the source's function of kind, and the callable.
template <class T>
void copyHandler(const ListenerScript<T>& script, T* source, T* copy, HandlerType kind) {
    if (!source || !copy)
        return;
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    const int handler = registry->getObjectHandler(source, kind);
    if (!handler)
        return;
    const int copyId = LuaEngine::getInstance()->reallocateScriptHandler(handler);
    registry->addObjectHandler(copy, copyId, kind);
    script.install(copy, kind);
}

template <class T>
int clone(lua_State* L, const ListenerScript<T>& script) {
    T* source = checkSelf<T>(L, 1, script.cloneLabel);
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, script.cloneLabel, argc, 0);
    T* copy = T::create();
    if (!copy)
        return 0;
    for (std::size_t i = 0; i < script.kindCount; ++i)
        copyHandler(script, source, copy, script.kinds[i]);
    if (script.copyState)
        script.copyState(source, copy);
    object_to_luaval<T>(L, BindingScriptClass<T>::name, copy);
    return 1;
}

} // namespace listener_script
