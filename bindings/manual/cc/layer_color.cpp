// setBlendFunc of cc.LayerColor, also given as two numbers.

#include "bindings/manual/cc/blend_func.h"
#include "engine/2d/Layer.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_LayerColor_setBlendFunc(lua_State* L) {
    return lua_engine_setBlendFunc<engine::LayerColor, lua_engine_LayerColor_setBlendFunc>(L);
}
