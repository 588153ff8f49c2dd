// Opening the 3D classes of module cc: the generated registrar, whose classes
// carry their hand-written functions, then the value classes and cc.Bone3D.

#include "bindings/manual/3d/module.h"

#include "lua_engine_3d_auto.h"

int lua_engine_3d_openModule(lua_State* L)
{
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_engine_3d_registerAll(L);
        lua_engine_3d_registerManual(L);
    }
    lua_pop(L, 1);
    return 1;
}
