#pragma once
// Module sp: its opener and the skeleton node scripts create.

#include <lua.hpp>

#include "engine/skeleton/SkeletonAnimation.h"

int lua_engine_spine_openModule(lua_State* L);

// The skeleton node scripts create: its handlers leave the handler registry
// when it dies.
class LuaSkeletonAnimation : public engine::spine::SkeletonAnimation {
public:
    static LuaSkeletonAnimation* create(const std::string& skeletonFile, const std::string& atlasFile, float scale = 1);
    ~LuaSkeletonAnimation() override;
};
