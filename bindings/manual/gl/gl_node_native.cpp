/*
 * Carries drawing from the engine's node pass to a Lua function in two stages. draw fills the
 * node's own command and queues it; onDraw runs later from that command, looks up this node's
 * handler and calls it. Without a renderer, a handler or an engine, no script runs.
 */
#include "bindings/manual/gl/gl_node_native.h"

#include "engine/renderer/Renderer.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/ScriptHandlerMgr.h"

GLNode* GLNode::create() {
    auto* node = new GLNode();
    node->init();
    node->autorelease();
    return node;
}

void GLNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer)
        return;
    _customCommand.init(_globalZOrder, transform, flags);
    // Captured by value, since draw's reference arguments may be gone when the renderer runs this.
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void GLNode::onDraw(const engine::Mat4& transform, uint32_t flags) {
    const int handler =
        ScriptHandlerMgr::getInstance()->getObjectHandler(this, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    LuaEngine* engine = handler ? LuaEngine::peekInstance() : nullptr;
    if (!engine)
        return;
    LuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    // Only what this call pushes goes: a frame drawn from inside a script
    // call keeps the caller's stack.
    const int top = lua_gettop(L);
    if (!stack->pushFunctionByHandler(handler))
        return;
    lua_newtable(L);
    // Lua counts from one: m[0] lands at index 1, m[15] at 16.
    for (int i = 0; i < 16; ++i) {
        stack->pushFloat(transform.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
    stack->pushInt(static_cast<int>(flags));
    stack->executeFunction(2);
    lua_settop(L, top);
}
