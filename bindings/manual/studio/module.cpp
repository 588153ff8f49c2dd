// Opening module ccs: the generated registrars of ccs and cc.CSLoader, whose
// classes carry their hand-written functions, then ccs.CustomGUIReader.

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/studio/custom_gui_reader.h"
#include "lua_engine_csloader_auto.h"
#include "lua_engine_studio_auto.h"

int lua_engine_studio_openModule(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "_G");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_engine_studio_registerAll(L);
        lua_engine_csloader_registerAll(L);
        lua_engine_studio_registerClass_CustomGUIReader(L);
    }
    lua_settop(L, -2);
    return 1;
}
