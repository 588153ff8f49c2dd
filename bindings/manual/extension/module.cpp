// Opening the extension classes of module cc: the generated registrar, whose
// classes carry their hand-written functions.

#include "bindings/manual/extension/module.h"

#include "lua_engine_extension_auto.h"

int lua_engine_extension_openModule(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1))
        lua_engine_extension_registerAll(L);
    lua_pop(L, 1);
    return 1;
}
