// The script class ScriptHandlerMgr: lets scripts file a function for any
// engine object under any handler kind.
#include "scripting/ScriptHandlerMgr.h"
#include "scripting/tolua/tolua_fix.h"

namespace {

int getInstance(lua_State* L) {
    tolua_Error err;
    // Argument 1 is the class table itself, as the script calls this on the class and not on an
    // instance.
    if (!tolua_isusertable(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        tolua_error(L, "#ferror in function 'getInstance'.", &err);
        return 0;
    }
    // Pushes the one shared registry; scripts pass it back as argument 1 of the other functions
    // here.
    tolua_pushusertype(L, ScriptHandlerMgr::getInstance(), "ScriptHandlerMgr");
    return 1;
}

// Kinds arrive as script numbers, truncated toward zero.
ScriptHandlerMgr::HandlerType kindAt(lua_State* L, int index) {
    // The cast checks no range, so a number without an enumerator, such as a custom kind of 10001,
    // reaches the registry unchanged.
    return toHandlerType(static_cast<int>(tolua_tonumber(L, index, 0)));
}

int registerScriptHandler(lua_State* L) {
    tolua_Error err;
    // The expected arguments are the registry, the object, the function and the kind, with nothing
    // after them. They are checked before the function is referenced, so a bad call files no id.
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !toluafix_isfunction(L, 3, "LUA_FUNCTION", 0, &err) || !tolua_isnumber(L, 4, 0, &err) ||
        !tolua_isnoobj(L, 5, &err)) {
        tolua_error(L, "#ferror in function 'registerScriptHandler'.", &err);
        return 0;
    }
    auto* self = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    // The type check lets nil through, so self can still be null and needs a test of its own
    // before it is used.
    if (!self) {
        tolua_error(L,
                    "invalid 'scriptHanlderMgr' in function 'tolua_engine_ScriptHandlerMgr_registerScriptHandler00'\n",
                    nullptr);
        return 0;
    }
    // Registered before the object is checked: a nil object keeps the id in the
    // function map without an entry, as scripts expect.
    int handler = toluafix_ref_function(L, 3, 0);
    // If the object already has a handler of this kind, the registry frees the old id and keeps
    // the new one.
    self->addObjectHandler(tolua_tousertype(L, 2, nullptr), handler, kindAt(L, 4));
    return 1;
}

int unregisterScriptHandler(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        tolua_error(L, "#ferror in function 'unregisterScriptHandler'.", &err);
        return 0;
    }
    auto* self = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    if (!self) {
        tolua_error(
            L, "invalid 'scriptHanlderMgr' in function 'tolua_engine_ScriptHandlerMgr_unregisterScriptHandler00'\n",
            nullptr);
        return 0;
    }
    // Drops the first entry of that kind and frees its id; a nil object, or one without such an
    // entry, leaves the registry as it was.
    self->removeObjectHandler(tolua_tousertype(L, 2, nullptr), kindAt(L, 3));
    return 1;
}

int removeObjectAllHandlers(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertype(L, 1, "ScriptHandlerMgr", 0, &err) || !tolua_isusertype(L, 2, "cc.Ref", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, "#ferror in function 'removeObjectAllHandlers'.", &err);
        return 0;
    }
    auto* self = static_cast<ScriptHandlerMgr*>(tolua_tousertype(L, 1, nullptr));
    if (!self) {
        tolua_error(
            L, "invalid 'scriptHanlderMgr' in function 'tolua_engine_ScriptHandlerMgr_removeObjectAllHandlers00'\n",
            nullptr);
        return 0;
    }
    // Frees the ids of all kinds at once, custom ones included, so a script need not know which
    // kinds were filed. A nil object is ignored.
    self->removeObjectAllHandlers(tolua_tousertype(L, 2, nullptr));
    return 1;
}

} // namespace

int tolua_engine_ScriptHandlerMgr_open(lua_State* L) {
    // Must come first: it prepares the tables in which the type names below are recorded.
    tolua_open(L);
    tolua_usertype(L, "ScheduleHandlerDelegate");
    tolua_usertype(L, "ScriptHandlerMgr");
    tolua_module(L, nullptr, 0);
    // A null name selects the globals, so the class registered before the matching tolua_endmodule
    // becomes a global.
    tolua_beginmodule(L, nullptr);
    // The pair of nulls ends the list, so new functions go above it.
    static const luaL_Reg functions[] = {
        {"getInstance", getInstance},
        {"registerScriptHandler", registerScriptHandler},
        {"unregisterScriptHandler", unregisterScriptHandler},
        {"removeObjectAllHandlers", removeObjectAllHandlers},
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "ScriptHandlerMgr", "ScriptHandlerMgr", "", nullptr, -1, functions, nullptr);
    tolua_endmodule(L);
    return 1;
}
