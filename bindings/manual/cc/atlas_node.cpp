// setBlendFunc of cc.AtlasNode, also given as two numbers.

#include "bindings/manual/cc/blend_func.h"
#include "engine/sprites/AtlasNode.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_AtlasNode_setBlendFunc(lua_State* L) {
    return lua_engine_setBlendFunc<engine::AtlasNode, lua_engine_AtlasNode_setBlendFunc>(L);
}
