// Entry of the hand-written additions to module cc: runs every extender
// once, in a fixed order, after the generated registrars.

#include "bindings/manual/cc/module.h"
#include "bindings/ModuleRegistrars.h"

namespace {

using Extender = int (*)(lua_State*);

// The order is part of the contract: a name set twice keeps the later function.
constexpr Extender kExtenders[] = {
    lua_engine_extendClass_Node,
    lua_engine_extendClass_Scene,
    lua_engine_extendClass_Layer,
    lua_engine_extendClass_MenuItem,
    lua_engine_extendClass_MenuItemImage,
    lua_engine_extendClass_MenuItemLabel,
    lua_engine_extendClass_MenuItemFont,
    lua_engine_extendClass_MenuItemSprite,
    lua_engine_extendClass_MenuItemToggle,
    lua_engine_extendClass_Menu,
    lua_engine_extendClass_Scheduler,
    lua_engine_extendClass_Sequence,
    lua_engine_extendClass_CallFunc,
    lua_engine_extendClass_Spawn,
    lua_engine_extendClass_CardinalSplineBy,
    lua_engine_extendClass_CatmullRomBy,
    lua_engine_extendClass_CatmullRomTo,
    lua_engine_extendClass_BezierBy,
    lua_engine_extendClass_BezierTo,
    lua_engine_extendClass_DrawNode,
    lua_engine_extendClass_LayerMultiplex,
    lua_engine_extendClass_SpriteBatchNode,
    lua_engine_extendClass_ActionCamera,
    lua_engine_extendClass_GridAction,
    lua_engine_extendClass_Label,
    lua_engine_extendClass_OrbitCamera,
};

} // namespace

int lua_engine_registerManual(lua_State* L) {
    if (!L)
        return 0;
    for (Extender extend : kExtenders)
        extend(L);
    return 0;
}
