// cc.GridAction:reverse.

#include "bindings/manual/cc/reverse_action.h"
#include "engine/grids/ActionGrid.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// A grid effect runs backwards in time: an interval action of no script class of its own.
int lua_manual_GridAction_reverse(lua_State* L) {
    return lua_engine_reverseAction<engine::GridAction>(L, "cc.GridAction:reverse", "cc.ActionInterval");
}
