#pragma once
// Module sp: its opener, the script-made skeleton node and its hand-written
// functions.

#include <lua.hpp>

#include "engine/skeleton/SkeletonAnimation.h"

int lua_engine_spine_openModule(lua_State* L);
int lua_engine_spine_registerManual(lua_State* L);
int lua_engine_spine_extendClass_SkeletonAnimation(lua_State* L);

// The skeleton node scripts create: its handlers leave the handler registry
// when it dies.
class LuaSkeletonAnimation : public engine::spine::SkeletonAnimation {
public:
    static LuaSkeletonAnimation* create(const std::string& skeletonFile, const std::string& atlasFile,
                                        float scale = 1);
    ~LuaSkeletonAnimation() override;
};
