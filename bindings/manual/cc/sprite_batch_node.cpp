// The hand-written functions of cc.SpriteBatchNode: its descendants as a
// table, and setBlendFunc also given as two numbers.

#include <vector>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/cc/blend_func.h"
#include "bindings/manual/manual_objects.h"
#include "bindings/manual/manual_support.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"

int lua_manual_SpriteBatchNode_getDescendants(lua_State* L) {
    constexpr const char* label = "cc.SpriteBatchNode:getDescendants";
    auto* batch = checkSelf<engine::SpriteBatchNode>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    // A copy: pushing may run script code that changes the batch node.
    const std::vector<engine::Sprite*> descendants = batch->getDescendants();
    lua_createtable(L, static_cast<int>(descendants.size()), 0);
    int index = 1;
    for (engine::Sprite* sprite : descendants) {
        if (!sprite)
            continue;
        manual_push_object(L, sprite, "cc.Sprite");
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int lua_manual_SpriteBatchNode_setBlendFunc(lua_State* L) {
    return lua_engine_setBlendFunc<engine::SpriteBatchNode, lua_engine_SpriteBatchNode_setBlendFunc>(L);
}
