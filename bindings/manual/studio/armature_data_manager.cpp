// ccs.ArmatureDataManager:addArmatureFileInfoAsync, whose load-progress
// handler is filed under a LuaArmatureWrapper.

#include <string>

#include "bindings/manual/manual_support.h"
#include "bindings/manual/studio/armature_wrapper.h"
#include "engine/studio/armature/ArmatureDataManager.h"
#include "lua_engine_studio_auto.h"
#include "lua_engine_studio_classes.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

using engine::studio::ArmatureDataManager;
using HandlerType = ScriptHandlerMgr::HandlerType;

// A path argument: a string or a number (as its text); anything else refused.
bool readArmatureFilePath(lua_State* L, int index, std::string* out) {
    // The type is tested before the text is read because lua_tolstring gives null for a table or
    // nil, which assign cannot take.
    if (lua_type(L, index) != LUA_TSTRING && lua_type(L, index) != LUA_TNUMBER)
        return false;
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    out->assign(text, length);
    return true;
}

} // namespace

int lua_manual_studio_ArmatureDataManager_addArmatureFileInfoAsync(lua_State* L) {
    auto* manager = checkSelf<ArmatureDataManager>(L, 1, "ccs.ArmatureDataManager:addArmatureFileInfoAsync");
    const int argc = manual_argc(L);
    if (argc != 2 && argc != 4)
        return luaL_error(L,
                          "'addArmatureFileInfoAsync' function of ArmatureDataManager has wrong number of arguments: "
                          "%d, was expecting %d\n",
                          argc, 2);
    // Sized for the longer form; the short form fills just the first entry.
    std::string paths[3];
    // The trailing function is not a path: argc 2 gives one path and argc 4 gives three.
    const int pathCount = argc - 1;
    // Runs before anything is registered, so an error raised here leaves neither a handler nor a
    // wrapper to undo.
    for (int i = 0; i < pathCount; ++i)
        if (!readArmatureFilePath(L, 2 + i, &paths[i]))
            return luaL_error(L,
                              "'addArmatureFileInfoAsync' function of ArmatureDataManager: argument %d is not a "
                              "file path (a string), got %s",
                              i + 1, luaL_typename(L, 2 + i));
    // The function follows the last path, in slot 3 for argc 2 and slot 5 for argc 4.
    const int handler = toluafix_ref_function(L, argc + 1, 0);
    auto* wrapper = new LuaArmatureWrapper();
    // Hands the initial reference to the pool, so from then on the wrapper needs a reference from
    // the manager to outlive the next drain.
    wrapper->autorelease();
    ScriptHandlerMgr::getInstance()->addObjectHandler(wrapper, handler, HandlerType::ARMATURE_EVENT);
    // The selector is tied to the wrapper class, so it must travel with a wrapper as its target.
    // The method is virtual, so an override in a subclass would be the one called.
    const auto selector =
        static_cast<engine::studio::SEL_SCHEDULE>(&LuaArmatureWrapper::addArmatureFileInfoAsyncCallBack);
    if (pathCount == 1)
        manager->addArmatureFileInfoAsync(paths[0], wrapper, selector);
    else
        manager->addArmatureFileInfoAsync(paths[0], paths[1], paths[2], wrapper, selector);
    return 0;
}
