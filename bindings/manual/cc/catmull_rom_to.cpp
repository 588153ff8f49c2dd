// cc.CatmullRomTo:create(duration, points).

#include "bindings/manual/cc/path_actions.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// Differs from the cc.CatmullRomBy binding just in its engine class and names.
int lua_manual_CatmullRomTo_create(lua_State* L) {
    return lua_engine_createSplineAction<engine::CatmullRomTo, false>(L, "cc.CatmullRomTo:create", "cc.CatmullRomTo");
}
