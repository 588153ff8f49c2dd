// ccs.ActionTimelineCache:getInstance.

#include "bindings/manual/manual_support.h"
#include "engine/studio/timeline/ActionTimelineCache.h"
#include "lua_engine_studio_auto.h"

int lua_manual_studio_ActionTimelineCache_getInstance(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ",
                          "ccs.ActionTimelineCache:getInstance", argc, 0);
    // Pushed as a bare pointer with no collector registered for it, so scripts borrow the shared
    // cache and collecting the userdata does not destroy it.
    tolua_pushusertype(L, engine::studio::timeline::ActionTimelineCache::getInstance(), "ccs.ActionTimelineCache");
    return 1;
}
