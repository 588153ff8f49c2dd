// Opening the builder classes: the generated cc.CCBAnimationManager and
// cc.CCBReader, then cc.CCBProxy, CCBReader:load and
// CCBAnimationManager:setCallFuncForLuaCallbackNamed, in this order.

#include <string>

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/builder/module.h"
#include "bindings/manual/manual_support.h"
#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/builder/CCBReader.h"
#include "lua_engine_builder_auto.h"
#include "lua_engine_builder_classes.h"

void* builder_object_argument(lua_State* L, int index, const char* scriptClass, const char* label) {
    void* object = nullptr;
    if (lua_isnoneornil(L, index))
        return nullptr;
    if (!luaval_to_object<void>(L, index, scriptClass, &object)) {
        const char* got = tolua_typename(L, index);
        luaL_error(L, "%s: argument %d is not a %s, got %s", label, index - 1, scriptClass, got);
        return nullptr;
    }
    return object;
}

namespace {

using engine::builder::CCBAnimationManager;
using engine::builder::CCBReader;

int CCBReader_load(lua_State* L) {
    constexpr const char* label = "cc.CCBReader:load";
    auto* reader = checkSelf<CCBReader>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc < 1 || argc > 3)
        return manual_wrong_count(L, label, argc, 1);
    std::string path;
    if (!luaval_to_std_string(L, 2, &path, label))
        return 0;
    engine::Node* root = nullptr;
    if (argc == 1) {
        root = reader->readNodeGraphFromFile(path);
    } else {
        auto* owner = builder_object_argument<engine::Ref>(L, 3, "cc.Ref", label);
        if (argc == 2) {
            root = reader->readNodeGraphFromFile(path, owner);
        } else {
            engine::Size size;
            if (!lua_istable(L, 4) || !luaval_to_size(L, 4, &size, label))
                return 0;
            root = reader->readNodeGraphFromFile(path, owner, size);
        }
    }
    object_to_luaval<engine::Node>(L, "cc.Node", root);
    return 1;
}

int CCBAnimationManager_setCallFuncForLuaCallbackNamed(lua_State* L) {
    constexpr const char* label = "cc.CCBAnimationManager:setCallFuncForLuaCallbackNamed";
    auto* manager = checkSelf<CCBAnimationManager>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, label, argc, 2);
    auto* action = builder_object_argument<engine::CallFunc>(L, 2, "cc.CallFunc", label);
    const char* name = lua_isstring(L, 3) ? lua_tostring(L, 3) : "";
    manager->setCallFunc(action, name);
    return 0;
}

} // namespace

int lua_engine_builder_registerManual(lua_State* L) {
    lua_engine_builder_registerClass_CCBProxy(L);
    static const luaL_Reg readerFunctions[] = {{"load", CCBReader_load}, {nullptr, nullptr}};
    manual_extend_class(L, "cc.CCBReader", readerFunctions);
    static const luaL_Reg managerFunctions[] = {
        {"setCallFuncForLuaCallbackNamed", CCBAnimationManager_setCallFuncForLuaCallbackNamed}, {nullptr, nullptr}};
    manual_extend_class(L, "cc.CCBAnimationManager", managerFunctions);
    return 0;
}

int lua_engine_builder_openModule(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "_G");
    if (lua_type(L, -1) == LUA_TTABLE) {
        lua_engine_builder_registerAll(L);
        lua_engine_builder_registerManual(L);
    }
    lua_settop(L, -2);
    return 1;
}
