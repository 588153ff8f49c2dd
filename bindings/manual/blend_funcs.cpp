// setBlendFunc of the blending node classes, replacing the generated one:
// two numbers (source, destination) are handled here, every other form is
// handed to the generated binding, which takes one {src, dst} table.

#include "bindings/manual/manual_extenders.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/node_value_forms.h"
#include "engine/2d/Layer.h"
#include "engine/drawing/DrawNode.h"
#include "engine/drawing/MotionStreak.h"
#include "engine/particles/Particles.h"
#include "engine/sprites/AtlasNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "lua_engine_cc_auto.h"

namespace {

// Sets {source, destination} read from slots 2 and 3; nothing when either
// does not convert. Returns no results (not the object).
template <class T>
int setBlendFuncFromNumbers(lua_State* L, const char* scriptClass, const char* label) {
    // T must be the C++ class registered as scriptClass, since the checked object is used as a T
    // without a further test.
    auto* object = tolua_checkself<T>(L, scriptClass, label);
    int source = 0;
    int destination = 0;
    // Both numbers are converted before the object is touched, so a bad destination never leaves a
    // half-applied blend. A bad source ends the test at once and slot 3 is not read. For example,
    // node:setBlendFunc(770, 771) has 770 in slot 2 and 771 in slot 3, and sets the pair {770,
    // 771}.
    if (luaval_to_int32(L, 2, &source, label) && luaval_to_int32(L, 3, &destination, label))
        object->setBlendFunc(
            engine::BlendFunc{static_cast<unsigned int>(source), static_cast<unsigned int>(destination)});
    return 0;
}

// Chooses the form by argument count alone, not by type: two arguments of whatever kind take the
// number path. One table, no argument or three arguments all go to the generated function.
template <class T>
int setBlendFunc(lua_State* L, const char* scriptClass, const char* label, lua_CFunction generated) {
    if (manual_argc(L) == 2)
        return setBlendFuncFromNumbers<T>(L, scriptClass, label);
    // Only the count has been read so far, so the generated function finds the stack just as the
    // script left it and does its own checking of receiver and arguments.
    return generated(L);
}

// A lua_CFunction receives nothing but the state, so each class needs a small function of its own
// to supply its type, script names and generated fallback. The four must name the same class; a
// fallback from another class would be run on the wrong kind of object.
int AtlasNode_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::AtlasNode>(L, "cc.AtlasNode", "cc.AtlasNode:setBlendFunc",
                                           lua_engine_AtlasNode_setBlendFunc);
}
int DrawNode_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::DrawNode>(L, "cc.DrawNode", "cc.DrawNode:setBlendFunc",
                                          lua_engine_DrawNode_setBlendFunc);
}
int LayerColor_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::LayerColor>(L, "cc.LayerColor", "cc.LayerColor:setBlendFunc",
                                            lua_engine_LayerColor_setBlendFunc);
}
int MotionStreak_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::MotionStreak>(L, "cc.MotionStreak", "cc.MotionStreak:setBlendFunc",
                                              lua_engine_MotionStreak_setBlendFunc);
}
int ParticleSystem_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::ParticleSystem>(L, "cc.ParticleSystem", "cc.ParticleSystem:setBlendFunc",
                                                lua_engine_ParticleSystem_setBlendFunc);
}
int ParticleBatchNode_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::ParticleBatchNode>(L, "cc.ParticleBatchNode", "cc.ParticleBatchNode:setBlendFunc",
                                                   lua_engine_ParticleBatchNode_setBlendFunc);
}
int Sprite_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::Sprite>(L, "cc.Sprite", "cc.Sprite:setBlendFunc", lua_engine_Sprite_setBlendFunc);
}
int SpriteBatchNode_setBlendFunc(lua_State* L) {
    return setBlendFunc<engine::SpriteBatchNode>(L, "cc.SpriteBatchNode", "cc.SpriteBatchNode:setBlendFunc",
                                                 lua_engine_SpriteBatchNode_setBlendFunc);
}

// The draw node's point-list forms (drawPolygon ... drawPoints) go before setBlendFunc.
const luaL_Reg kDrawNodeFunctions[] = {{"setBlendFunc", DrawNode_setBlendFunc}, {nullptr, nullptr}};
// The null pair ends each of these lists, because manual_extend_class is given no length.
const luaL_Reg kSpriteFunctions[] = {{"setBlendFunc", Sprite_setBlendFunc}, {nullptr, nullptr}};
const luaL_Reg kLayerColorFunctions[] = {{"setBlendFunc", LayerColor_setBlendFunc}, {nullptr, nullptr}};
// Besides the replacement, this list installs the generated getDescendants directly, with no
// wrapper around it.
const luaL_Reg kSpriteBatchNodeFunctions[] = {
    {"getDescendants", lua_engine_SpriteBatchNode_getDescendants},
    {"setBlendFunc", SpriteBatchNode_setBlendFunc},
    {nullptr, nullptr},
};
const luaL_Reg kParticleSystemFunctions[] = {{"setBlendFunc", ParticleSystem_setBlendFunc}, {nullptr, nullptr}};
const luaL_Reg kParticleBatchNodeFunctions[] = {{"setBlendFunc", ParticleBatchNode_setBlendFunc}, {nullptr, nullptr}};
const luaL_Reg kMotionStreakFunctions[] = {{"setBlendFunc", MotionStreak_setBlendFunc}, {nullptr, nullptr}};
const luaL_Reg kAtlasNodeFunctions[] = {{"setBlendFunc", AtlasNode_setBlendFunc}, {nullptr, nullptr}};

} // namespace

// The extendClass functions replace a generated entry, so they have to run after the generated
// registration; in the opposite order the generated setBlendFunc would overwrite theirs. This one
// also adds the draw forms, which come from a function of their own and are not in
// kDrawNodeFunctions.
int lua_engine_extendClass_DrawNode(lua_State* L) {
    lua_engine_DrawNode_drawForms(L);
    manual_extend_class(L, "cc.DrawNode", kDrawNodeFunctions);
    return 0;
}
int lua_engine_extendClass_Sprite(lua_State* L) {
    manual_extend_class(L, "cc.Sprite", kSpriteFunctions);
    return 0;
}
int lua_engine_extendClass_LayerColor(lua_State* L) {
    manual_extend_class(L, "cc.LayerColor", kLayerColorFunctions);
    return 0;
}
int lua_engine_extendClass_SpriteBatchNode(lua_State* L) {
    manual_extend_class(L, "cc.SpriteBatchNode", kSpriteBatchNodeFunctions);
    return 0;
}
int lua_engine_extendClass_MotionStreak(lua_State* L) {
    manual_extend_class(L, "cc.MotionStreak", kMotionStreakFunctions);
    return 0;
}
int lua_engine_extendClass_AtlasNode(lua_State* L) {
    manual_extend_class(L, "cc.AtlasNode", kAtlasNodeFunctions);
    return 0;
}
// Covers the particle system itself; the batch node that draws such systems is a separate script
// class with its own list and extender below.
int lua_engine_extendClass_ParticleSystem(lua_State* L) {
    manual_extend_class(L, "cc.ParticleSystem", kParticleSystemFunctions);
    return 0;
}
int lua_engine_extendClass_ParticleBatchNode(lua_State* L) {
    manual_extend_class(L, "cc.ParticleBatchNode", kParticleBatchNodeFunctions);
    return 0;
}
