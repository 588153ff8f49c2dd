#pragma once
// sp.SkeletonRenderer:getSkeleton: the skeleton has no script form, so
// scripts get nil.

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"

inline engine::Ref* lua_engine_spine_skeletonObject(const engine::spine::SkeletonRenderer* /*self*/) { return nullptr; }
