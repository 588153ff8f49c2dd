// cc.CatmullRomBy:create(duration, points).

#include "bindings/manual/cc/path_actions.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// The flag false means no tension argument, so scripts pass the duration and points alone.
int lua_manual_CatmullRomBy_create(lua_State* L) {
    return lua_engine_createSplineAction<engine::CatmullRomBy, false>(L, "cc.CatmullRomBy:create", "cc.CatmullRomBy");
}
