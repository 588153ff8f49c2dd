#pragma once
// The 3D module: its opener, the hand-written value classes and Sprite3D
// additions, and what the generated 3D bindings call by hand.

#include <lua.hpp>

int lua_engine_3d_openModule(lua_State* L);
int lua_engine_3d_registerManual(lua_State* L);
// cc.Bone3D: bone results and arguments need a class; it has no functions.
int lua_engine_3d_registerBone3D(lua_State* L);
// Drops the model cache and empties every script box of it.
void lua_engine_3d_destroySprite3DCache(lua_State* L);
