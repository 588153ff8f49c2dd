// Opening module sp: the generated registrar, whose classes carry their
// hand-written functions, then the script class of the skeleton node scripts
// create.

#include "bindings/manual/spine/module.h"

#include <typeinfo>

#include "lua_engine_spine_auto.h"
#include "scripting/tolua/type_maps.h"

int lua_engine_spine_openModule(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_engine_spine_registerAll(L);
        g_luaType[typeid(LuaSkeletonAnimation).name()] = "sp.SkeletonAnimation";
        g_typeCast["SkeletonAnimation"] = "sp.SkeletonAnimation";
    }
    lua_pop(L, 1);
    return 1;
}
