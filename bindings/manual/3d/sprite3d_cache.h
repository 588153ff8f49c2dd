#pragma once
// cc.Sprite3DCache:destroyInstance.

#include <lua.hpp>

// Drops the model cache and empties every script box of it.
void lua_engine_3d_destroySprite3DCache(lua_State* L);
