// cc.BezierBy:create(duration, {control 1, control 2, end}).

#include "bindings/manual/cc/path_actions.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// The shared template does the work; only the engine class and the two names differ between
// bindings.
int lua_manual_BezierBy_create(lua_State* L) {
    return lua_engine_createBezierAction<engine::BezierBy>(L, "cc.BezierBy:create", "cc.BezierBy");
}
