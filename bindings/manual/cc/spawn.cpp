// cc.Spawn:create over a list of actions.

#include "bindings/manual/cc/composite_actions.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_Spawn_create(lua_State* L) {
    return lua_engine_createCompositeAction<engine::Spawn>(L, "cc.Spawn:create", "cc.Spawn");
}
