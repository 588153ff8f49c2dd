// ccs.Bone's movement-data flag.

#include "bindings/manual/manual_support.h"
#include "engine/studio/armature/Bone.h"
#include "lua_engine_studio_auto.h"
#include "lua_engine_studio_classes.h"

using engine::studio::Bone;

// The count leaves out self, so the one expected argument is in slot 2.
int lua_manual_studio_Bone_setIgnoreMovementBoneData(lua_State* L) {
    auto* bone = checkSelf<Bone>(L, 1, "ccs.Bone:setIgnoreMovementBoneData");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L,
                          "'setIgnoreMovementBoneData' function of Bone  has wrong number of arguments: %d, was "
                          "expecting %d\n",
                          argc, 1);
    // Follows Lua truth: false and nil turn the flag off, but 0 and "" turn it on, unlike the same
    // values in C++.
    bone->setIgnoreMovementBoneData(tolua_toboolean(L, 2, 0) != 0);
    return 0;
}

// Takes nothing besides self and returns one value. An extra argument raises an error, so a setter
// call written with the getter's name does not pass unnoticed.
int lua_manual_studio_Bone_getIgnoreMovementBoneData(lua_State* L) {
    auto* bone = checkSelf<Bone>(L, 1, "ccs.Bone:getIgnoreMovementBoneData");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L,
                          "'getIgnoreMovementBoneData' function of Bone  has wrong number of arguments: %d, was "
                          "expecting %d\n",
                          argc, 0);
    tolua_pushboolean(L, bone->getIgnoreMovementBoneData());
    return 1;
}
