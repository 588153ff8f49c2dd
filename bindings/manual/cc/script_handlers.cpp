/*
 * Adds script functions to and removes them from the ScriptHandlerMgr singleton, which finds them
 * by object pointer and handler kind. Registering turns the function in slot 2 into an integer
 * reference and files that number; unregistering must name the same object and kind.
 */
#include "bindings/manual/cc/script_handlers.h"

#include "bindings/manual/manual_support.h"

int lua_engine_registerObjectHandler(lua_State* L, void* object, ScriptHandlerMgr::HandlerType kind,
                                     const char* label) {
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    const int handler = toluafix_ref_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(object, handler, kind);
    return 0;
}

int lua_engine_unregisterObjectHandler(lua_State* L, void* object, ScriptHandlerMgr::HandlerType kind,
                                       const char* label) {
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, label, argc, 0);
    ScriptHandlerMgr::getInstance()->removeObjectHandler(object, kind);
    return 0;
}
