// setBlendFunc of the blending node classes, replacing the generated one:
// two numbers (source, destination) are handled here, every other form is
// handed to the generated binding, which takes one {src, dst} table. One
// template serves every class; its script name comes from the class trait.

#include <string>

#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/cc/node_value_forms.h"
#include "engine/2d/Layer.h"
#include "engine/drawing/DrawNode.h"
#include "engine/drawing/MotionStreak.h"
#include "engine/particles/Particles.h"
#include "engine/sprites/AtlasNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

namespace {

// setBlendFunc of class T: two numbers (source, destination) are read here
// and set; a failed conversion sets nothing. Returns no results (not the
// object). Every other form goes to the generated binding.
template <class T, lua_CFunction Generated>
int setBlendFunc(lua_State* L) {
    if (manual_argc(L) != 2)
        return Generated(L);
    static const std::string label = std::string(BindingScriptClass<T>::name) + ":setBlendFunc";
    auto* object = checkSelf<T>(L, 1, label.c_str());
    int source = 0;
    int destination = 0;
    if (luaval_to_int32(L, 2, &source, label.c_str()) && luaval_to_int32(L, 3, &destination, label.c_str()))
        object->setBlendFunc(
            engine::BlendFunc{static_cast<unsigned int>(source), static_cast<unsigned int>(destination)});
    return 0;
}

const luaL_Reg kSpriteBatchNodeFunctions[] = {
    {"getDescendants", lua_engine_SpriteBatchNode_getDescendants},
    {nullptr, nullptr},
};

} // namespace

int lua_manual_DrawNode_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::DrawNode, lua_engine_DrawNode_setBlendFunc>(L);
}
int lua_manual_Sprite_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::Sprite, lua_engine_Sprite_setBlendFunc>(L);
}
int lua_manual_LayerColor_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::LayerColor, lua_engine_LayerColor_setBlendFunc>(L);
}
int lua_manual_SpriteBatchNode_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::SpriteBatchNode, lua_engine_SpriteBatchNode_setBlendFunc>(L);
}
int lua_manual_ParticleSystem_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::ParticleSystem, lua_engine_ParticleSystem_setBlendFunc>(L);
}
int lua_manual_ParticleBatchNode_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::ParticleBatchNode, lua_engine_ParticleBatchNode_setBlendFunc>(L);
}
int lua_manual_MotionStreak_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::MotionStreak, lua_engine_MotionStreak_setBlendFunc>(L);
}
int lua_manual_AtlasNode_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::AtlasNode, lua_engine_AtlasNode_setBlendFunc>(L);
}

int lua_engine_extendClass_DrawNode(lua_State* L) {
    lua_engine_DrawNode_drawForms(L);
    return 0;
}
int lua_engine_extendClass_SpriteBatchNode(lua_State* L) {
    manual_extend_class(L, "cc.SpriteBatchNode", kSpriteBatchNodeFunctions);
    return 0;
}
