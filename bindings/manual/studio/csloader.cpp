// cc.CSLoader:createTimeline.

#include <string>

#include "bindings/manual/manual_support.h"
#include "engine/studio/CSLoader.h"
#include "engine/studio/timeline/ActionTimeline.h"
#include "lua_engine_csloader_auto.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/tolua/tolua.h"

// The name is taken from slot 2, because slot 1 holds the value the method was called on; a call
// with one file name therefore has a top of 2 and an argc of 1.
int lua_manual_csloader_CSLoader_createTimeline(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n ", "cc.CSLoader:createTimeline",
                          argc, 1);
    // Declared after the count check, since luaL_error leaves the function at once.
    std::string file;
    // A name that cannot be converted ends the call with no results.
    if (!luaval_to_std_string(L, 2, &file, "cc.CSLoader:createTimeline"))
        return 0;
    object_to_luaval<engine::studio::timeline::ActionTimeline>(L, "ccs.ActionTimeline",
                                                               engine::CSLoader::createTimeline(file));
    return 1;
}
