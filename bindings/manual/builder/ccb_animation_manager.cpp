// cc.CCBAnimationManager:setCallFuncForLuaCallbackNamed.

#include "bindings/manual/builder/object_argument.h"
#include "bindings/manual/manual_support.h"
#include "engine/actions/ActionInstant.h"
#include "engine/builder/CCBReader.h"
#include "lua_engine_builder_auto.h"
#include "lua_engine_builder_classes.h"

using engine::builder::CCBAnimationManager;

// Expects the action in slot 2 and the callback name in slot 3; a different count is reported
// before either is read.
int lua_manual_builder_CCBAnimationManager_setCallFuncForLuaCallbackNamed(lua_State* L) {
    constexpr const char* label = "cc.CCBAnimationManager:setCallFuncForLuaCallbackNamed";
    auto* manager = checkSelf<CCBAnimationManager>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, label, argc, 2);
    auto* action = builder_object_argument<engine::CallFunc>(L, 2, "cc.CallFunc", label);
    // lua_isstring also accepts numbers, so 5 gives the name "5". Other types give an empty name,
    // not an error.
    const char* name = lua_isstring(L, 3) ? lua_tostring(L, 3) : "";
    manager->setCallFunc(action, name);
    return 0;
}
