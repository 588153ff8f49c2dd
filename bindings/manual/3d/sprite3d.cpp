// The three hand-written functions of cc.Sprite3D: setBlendFunc with two
// numbers, getAABB and createAsync.

#include <unordered_map>

#include "bindings/manual/manual_support.h"
#include "engine/2d/NodeDestroyNotice.h"
#include "engine/3d/Sprite3D.h"
#include "lua_engine_3d_auto.h"
#include "lua_engine_3d_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"

// Handles only the form with two numbers and passes all other calls on to the generated function.
int lua_manual_3d_Sprite3D_setBlendFunc(lua_State* L) {
    tolua_Error err;
    // Testing the type without raising lets a call with the wrong self fall through, so the
    // generated function answers it.
    if (manual_argc(L) == 2 && tolua_isusertype(L, 1, "cc.Sprite3D", 0, &err)) {
        auto* sprite = checkSelf<engine::Sprite3D>(L, 1, "cc.Sprite3D:setBlendFunc");
        int src = 0, dst = 0;
        if (!luaval_to_int32(L, 2, &src, "cc.Sprite3D:setBlendFunc") ||
            !luaval_to_int32(L, 3, &dst, "cc.Sprite3D:setBlendFunc"))
            return 0;
        // The first number is the source factor and the second the destination, both read as
        // signed and cast to unsigned.
        sprite->setBlendFunc(engine::BlendFunc{static_cast<unsigned int>(src), static_cast<unsigned int>(dst)});
        lua_settop(L, 1);
        return 1;
    }
    return lua_engine_3d_Sprite3D_setBlendFunc(L);
}

namespace {

// Sprites whose own box a script was given, by node address, so the box
// can be emptied when the sprite dies.
std::unordered_map<const void*, engine::AABB*> g_boxesGiven;

// Peeks at the engine rather than asking for an instance, and gives null when there is no engine
// or no stack. Code that runs outside a script call uses it, as it has no lua_State of its own.
lua_State* scriptState() {
    LuaEngine* engine = LuaEngine::peekInstance();
    LuaStack* stack = engine ? engine->getLuaStack() : nullptr;
    return stack ? stack->getLuaState() : nullptr;
}

// Told of dying nodes by address. A node whose box was never given to a script has no entry and is
// skipped.
void emptyBoxOfDeadSprite(engine::Node* node) {
    auto it = g_boxesGiven.find(node);
    if (it == g_boxesGiven.end())
        return;
    tolua_empty_box(scriptState(), it->second, "cc.AABB");
    // The entry must go with its sprite, or a later node at the same address would be taken for
    // it.
    g_boxesGiven.erase(it);
}

} // namespace

int lua_manual_3d_Sprite3D_getAABB(lua_State* L) {
    auto* sprite = checkSelf<engine::Sprite3D>(L, 1, "cc.Sprite3D:getAABB");
    if (manual_argc(L) != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.Sprite3D:getAABB",
                          manual_argc(L), 0);
    // The sprite's own box: no collector; the box empties when the sprite dies.
    engine::AABB* box = &sprite->getAABB();
    // The map is keyed by plain address, and the observer looks up a Node pointer. The cast makes
    // sure that the Node address is stored even if the Sprite3D address differs. Asking again for
    // the same sprite overwrites its entry.
    g_boxesGiven[static_cast<engine::Node*>(sprite)] = box;
    engine::addNodeDestroyObserver(emptyBoxOfDeadSprite);
    object_to_luaval<engine::AABB>(L, "cc.AABB", box);
    return 1;
}

// Accepts model, texture and function, or model and function. The function is in slot 4 or slot 3
// accordingly, and 0 means that neither form matched.
int lua_manual_3d_Sprite3D_createAsync(lua_State* L) {
    const int argc = manual_argc(L);
    std::string model, texture;
    int functionSlot = 0;
    if (argc == 3 && luaval_to_std_string(L, 2, &model) && luaval_to_std_string(L, 3, &texture))
        functionSlot = 4;
    else if (argc == 2 && luaval_to_std_string(L, 2, &model))
        functionSlot = 3;
    if (!functionSlot)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d", "cc.Sprite3D:createAsync", argc,
                          3);
    // Keeps the function reachable after this call has returned. With a handler of 0 the load
    // still starts, but the callback does nothing.
    const int handler = toluafix_ref_function(L, functionSlot, 0);
    // Captures only the handler number. The state is looked up again when the load ends, since the
    // script engine may be gone by then.
    auto callback = [handler](engine::Sprite3D* sprite, void*) {
        lua_State* state = scriptState();
        if (!state || !handler)
            return;
        LuaStack* stack = LuaEngine::peekInstance()->getLuaStack();
        // A failed load passes nil, so the script function gets exactly one argument either way,
        // matching the 1 given to the call below.
        if (sprite)
            toluafix_pushusertype_ccobject(state, static_cast<int>(sprite->_ID), &sprite->_luaID, sprite,
                                           "cc.Sprite3D");
        else
            lua_pushnil(state);
        stack->executeFunctionByHandler(handler, 1);
        // Each call registers its own function; it is not called again.
        stack->removeScriptHandler(handler);
    };
    if (functionSlot == 4)
        engine::Sprite3D::createAsync(model, texture, callback, nullptr);
    else
        engine::Sprite3D::createAsync(model, callback, nullptr);
    // Returns what was in slot 1, the class for a static call; the sprite itself arrives only
    // through the callback.
    lua_settop(L, 1);
    return 1;
}
