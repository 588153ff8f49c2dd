// setBlendFunc of cc.ParticleBatchNode, also given as two numbers.

#include "bindings/manual/cc/blend_func.h"
#include "engine/particles/Particles.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_ParticleBatchNode_setBlendFunc(lua_State* L) {
    return lua_engine_setBlendFunc<engine::ParticleBatchNode, lua_engine_ParticleBatchNode_setBlendFunc>(L);
}
