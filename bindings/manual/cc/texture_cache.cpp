// cc.TextureCache:addImageAsync, with a script callback that receives the
// texture (nil when the load failed).

#include <memory>
#include <string>

#include "bindings/manual/manual_support.h"
#include "bindings/manual/script_handler_once.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"

int lua_manual_TextureCache_addImageAsync(lua_State* L) {
    constexpr const char* label = "cc.TextureCache:addImageAsync";
    auto* cache = checkSelf<engine::TextureCache>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "%s function of TextureCache has wrong number of arguments: %d, was expecting %d\n", label,
                          argc, 2);
    const std::string name = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    // Freed exactly once: after the call, or when the load is dropped uncalled.
    auto handler = std::make_shared<ScriptHandlerOnce>(toluafix_ref_function(L, 3, 0));
    cache->addImageAsync(name, [handler](engine::Texture2D* texture) {
        LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
        if (texture)
            stack->pushObject(texture, "cc.Texture2D");
        else
            stack->pushNil();
        stack->executeFunctionByHandler(handler->id(), 1);
        handler->release();
    });
    return 0;
}
