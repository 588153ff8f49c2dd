// Opening module ccs: the generated registrars of ccs and cc.CSLoader, then
// their hand-written parts, then ccs.CustomGUIReader, in this order.

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/studio/custom_gui_reader.h"
#include "bindings/manual/studio/module.h"
#include "lua_engine_csloader_auto.h"
#include "lua_engine_studio_auto.h"

namespace {

using Extender = int (*)(lua_State*);

constexpr Extender kStudioExtenders[] = {
    lua_engine_studio_extendClass_ArmatureAnimation,   lua_engine_studio_extendClass_ArmatureDataManager,
    lua_engine_studio_extendClass_Bone,                lua_engine_studio_extendClass_ActionTimelineCache,
    lua_engine_studio_extendClass_ActionTimeline,
};

} // namespace

int lua_engine_studio_registerManual(lua_State* L)
{
    if (!L)
        return 0;
    for (Extender extend : kStudioExtenders)
        extend(L);
    return 0;
}

int lua_engine_studio_openModule(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, "_G");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_engine_studio_registerAll(L);
        lua_engine_csloader_registerAll(L);
        lua_engine_studio_registerManual(L);
        lua_engine_csloader_registerManual(L);
        lua_engine_studio_registerClass_CustomGUIReader(L);
    }
    lua_settop(L, -2);
    return 1;
}
