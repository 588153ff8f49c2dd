#pragma once
// The hand-written parts of module ccs and of cc.CSLoader, run by the studio
// opener after the generated registrars.

#include <lua.hpp>

int lua_engine_studio_registerManual(lua_State* L);
int lua_engine_csloader_registerManual(lua_State* L);
int lua_engine_csloader_CSLoader_createTimeline(lua_State* L);

// Extenders of five ccs classes, run by lua_engine_studio_registerManual in this order.
int lua_engine_studio_extendClass_ArmatureAnimation(lua_State* L);
int lua_engine_studio_extendClass_ArmatureDataManager(lua_State* L);
int lua_engine_studio_extendClass_Bone(lua_State* L);
int lua_engine_studio_extendClass_ActionTimelineCache(lua_State* L);
int lua_engine_studio_extendClass_ActionTimeline(lua_State* L);
