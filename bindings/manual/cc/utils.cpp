// Module cc.utils: screen capture with a script callback and child search.
// Both read their arguments from slot 2 on (slot 1 is the module table when
// they are called with a colon) and check no argument count.

#include <memory>

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/script_handler_once.h"
#include "engine/2d/Node.h"
#include "engine/director/Utils.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"

namespace {

std::string stringAt(lua_State* L, int slot) { return lua_type(L, slot) == LUA_TSTRING ? lua_tostring(L, slot) : ""; }

int utils_captureScreen(lua_State* L) {
    // Freed exactly once: after the call, or when the capture is dropped uncalled.
    auto handler = std::make_shared<ScriptHandlerOnce>(toluafix_ref_function(L, 2, 0));
    engine::utils::captureScreen(
        [handler](bool succeed, const std::string& outputFile) {
            LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
            stack->pushBoolean(succeed);
            stack->pushString(outputFile.c_str());
            stack->executeFunctionByHandler(handler->id(), 2);
            handler->release();
        },
        stringAt(L, 3));
    return 0;
}

// Anything but a live node searches nothing: the result is an empty table.
int utils_findChildren(lua_State* L) {
    engine::Node* node = nullptr;
    if (lua_type(L, 2) == LUA_TUSERDATA && usertype_has_type(L, 2, "cc.Node"))
        node = static_cast<engine::Node*>(tolua_tousertype(L, 2, nullptr));
    const std::vector<engine::Node*> found =
        node ? engine::utils::findChildren(*node, stringAt(L, 3)) : std::vector<engine::Node*>();
    lua_createtable(L, static_cast<int>(found.size()), 0);
    int index = 1;
    for (engine::Node* child : found) {
        if (!child)
            continue;
        manual_push_object(L, child, "cc.Node");
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

} // namespace

int lua_engine_utils_registerAll(lua_State* L) {
    if (!L)
        return 0;
    tolua_open(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_module(L, "utils", 0);
    tolua_beginmodule(L, "utils");
    tolua_function(L, "captureScreen", utils_captureScreen);
    tolua_function(L, "findChildren", utils_findChildren);
    tolua_endmodule(L);
    tolua_endmodule(L);
    lua_pop(L, 1);
    return 0;
}
