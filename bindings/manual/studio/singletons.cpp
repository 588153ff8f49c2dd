/*
 * Each function uses the singleton's address to find and empty its script box, then destroys the
 * instance. The steps cannot be swapped, as the address must still belong to the live object when
 * the box is looked up.
 */
#include "bindings/manual/studio/singletons.h"

#include "engine/studio/CSLoader.h"
#include "engine/studio/SceneReader.h"
#include "engine/studio/timeline/ActionTimelineCache.h"
#include "scripting/tolua/tolua.h"

void lua_engine_csloader_destroyLoader(lua_State* L) {
    tolua_empty_box(L, engine::CSLoader::getInstance(), "cc.CSLoader");
    engine::CSLoader::destroyInstance();
}

void lua_engine_studio_destroySceneReader(lua_State* L) {
    tolua_empty_box(L, engine::studio::SceneReader::getInstance(), "ccs.SceneReader");
    engine::studio::SceneReader::destroyInstance();
}

void lua_engine_studio_destroyTimelineCache(lua_State* L) {
    tolua_empty_box(L, engine::studio::timeline::ActionTimelineCache::getInstance(), "ccs.ActionTimelineCache");
    engine::studio::timeline::ActionTimelineCache::destroyInstance();
}
