/*
 * Empties the script boxes first, then destroys the cache, so no box is left holding a dead
 * address.
 */
#include "bindings/manual/3d/sprite3d_cache.h"

#include "engine/3d/Sprite3D.h"
#include "scripting/tolua/tolua.h"

void lua_engine_3d_destroySprite3DCache(lua_State* L) {
    engine::Sprite3DCache* cache = engine::Sprite3DCache::getInstance();
    tolua_empty_box(L, cache, "cc.Sprite3DCache");
    engine::Sprite3DCache::destroyInstance();
}
