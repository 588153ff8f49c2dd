// Opening module ccui: the generated registrar, then the hand-written
// extenders in their fixed order, then the focus listener's additions.

#include "bindings/manual/ui/module.h"
#include "lua_engine_ui_auto.h"
#include "bindings/ModuleRegistrars.h"

namespace {

using Extender = int (*)(lua_State*);

// The order is part of the contract: a name set twice keeps the later function.
constexpr Extender kExtenders[] = {
    lua_engine_ui_extendClass_LayoutParameter,
};

} // namespace

int lua_engine_ui_registerManual(lua_State* L) {
    if (!L)
        return 0;
    for (Extender extend : kExtenders)
        extend(L);
    return 0;
}

int lua_engine_ui_openModule(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "_G");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_engine_ui_registerAll(L);
        lua_engine_ui_registerManual(L);
        lua_engine_ui_extendClass_EventListenerFocus(L);
    }
    lua_settop(L, -2);
    return 1;
}
