// Opening module ccui: the generated registrar, whose classes carry their
// hand-written functions.

#include "bindings/ModuleRegistrars.h"
#include "lua_engine_ui_auto.h"

int lua_engine_ui_openModule(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "_G");
    if (lua_type(L, -1) == LUA_TTABLE)
        lua_engine_ui_registerAll(L);
    lua_settop(L, -2);
    return 1;
}
