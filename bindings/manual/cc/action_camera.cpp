// cc.ActionCamera:reverse.

#include "bindings/manual/cc/reverse_action.h"
#include "engine/actions/ActionInterval.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

// A reversed camera action keeps its own script class name, unlike cc.GridAction, which comes back
// as cc.ActionInterval.
int lua_manual_ActionCamera_reverse(lua_State* L) {
    return lua_engine_reverseAction<engine::ActionCamera>(L, "cc.ActionCamera:reverse", "cc.ActionCamera");
}
