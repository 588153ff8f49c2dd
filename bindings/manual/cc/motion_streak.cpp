// setBlendFunc of cc.MotionStreak, also given as two numbers.

#include "bindings/manual/cc/blend_func.h"
#include "engine/drawing/MotionStreak.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_MotionStreak_setBlendFunc(lua_State* L) {
    return lua_engine_setBlendFunc<engine::MotionStreak, lua_engine_MotionStreak_setBlendFunc>(L);
}
