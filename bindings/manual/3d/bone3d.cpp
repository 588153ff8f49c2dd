// cc.Bone3D: bone results and arguments need a class; it has no functions.

#include "bindings/manual/3d/module.h"

#include <typeinfo>

#include "engine/3d/Sprite3D.h"
#include "scripting/tolua/tolua.h"

int lua_engine_3d_registerBone3D(lua_State* L) {
    tolua_registerclass(L, "Bone3D", "cc.Bone3D", "cc.Ref", nullptr, -1, nullptr, typeid(engine::Bone3D).name());
    return 1;
}
