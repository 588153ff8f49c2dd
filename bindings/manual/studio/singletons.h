#pragma once
// Destroying the studio singletons that are not reference counted: their
// script boxes are emptied first, so a box still held afterwards raises the
// destroyed-object error instead of reaching freed memory.

#include <lua.hpp>

void lua_engine_csloader_destroyLoader(lua_State* L);
void lua_engine_studio_destroySceneReader(lua_State* L);
void lua_engine_studio_destroyTimelineCache(lua_State* L);
