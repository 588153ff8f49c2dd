// Opening the builder classes: the generated cc.CCBAnimationManager and
// cc.CCBReader, which carry their hand-written functions, then cc.CCBProxy.

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/builder/module.h"
#include "lua_engine_builder_auto.h"

int lua_engine_builder_openModule(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "_G");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_engine_builder_registerAll(L);
        lua_engine_builder_registerClass_CCBProxy(L);
    }
    lua_settop(L, -2);
    return 1;
}
