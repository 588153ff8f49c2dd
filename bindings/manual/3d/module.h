#pragma once
// The 3D classes of module cc: their opener and the classes declared by hand.

#include <lua.hpp>

int lua_engine_3d_openModule(lua_State* L);
int lua_engine_3d_registerManual(lua_State* L);
// cc.Bone3D: bone results and arguments need a class; it has no functions.
int lua_engine_3d_registerBone3D(lua_State* L);
