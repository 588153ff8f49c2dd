#pragma once
// The table form of a timeline's animation info: name, startIndex, endIndex.

#include <lua.hpp>

#include "engine/studio/timeline/ActionTimeline.h"

// Pushes a new table with the three fields; nothing for a null state.
void animationinfo_to_luaval(lua_State* L, const engine::studio::timeline::AnimationInfo& info);
// Reads the table at a positive index; false for a null state or output, or
// a value that is not a table. funcName is accepted and not used.
bool luaval_to_animationinfo(lua_State* L, int lo, engine::studio::timeline::AnimationInfo* outValue,
                             const char* funcName = "");
