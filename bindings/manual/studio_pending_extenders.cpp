// Extenders of module ccs whose functions have not landed yet. Each is a
// no-op with its final name; a class that gets its hand-written functions
// deletes its line here and provides the real extender.

#include "bindings/manual/studio_extenders.h"

int lua_engine_studio_extendClass_ArmatureAnimation(lua_State*) { return 0; }
int lua_engine_studio_extendClass_ArmatureDataManager(lua_State*) { return 0; }
int lua_engine_studio_extendClass_Bone(lua_State*) { return 0; }
int lua_engine_studio_extendClass_ActionTimelineCache(lua_State*) { return 0; }
int lua_engine_studio_extendClass_ActionTimeline(lua_State*) { return 0; }
