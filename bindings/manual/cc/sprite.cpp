// setBlendFunc of cc.Sprite, also given as two numbers.

#include "bindings/manual/cc/blend_func.h"
#include "engine/sprites/Sprite.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_Sprite_setBlendFunc(lua_State* L) {
    return lua_engine_setBlendFunc<engine::Sprite, lua_engine_Sprite_setBlendFunc>(L);
}
