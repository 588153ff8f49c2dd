// Opening the 3D classes of module cc: the generated registrar, whose classes
// carry their hand-written functions, then the value classes and cc.Bone3D.

#include "bindings/manual/3d/module.h"

#include "bindings/manual/3d/value_classes.h"
#include "lua_engine_3d_auto.h"
#include "scripting/tolua/tolua.h"

int lua_engine_3d_openModule(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_engine_3d_registerAll(L);
        lua_engine_3d_registerManual(L);
    }
    lua_pop(L, 1);
    return 1;
}

int lua_engine_3d_registerManual(lua_State* L) {
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    lua_engine_3d_registerAABB(L);
    lua_engine_3d_registerOBB(L);
    lua_engine_3d_registerRay(L);
    lua_engine_3d_registerBone3D(L);
    tolua_endmodule(L);
    return 0;
}
