// cc.GLNode: create, setShaderProgram and the draw handler functions.

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/gl/module.h"
#include "bindings/manual/gl/gl_node_native.h"
#include "bindings/manual/gl/support.h"
#include "bindings/manual/manual_support.h"
#include "engine/renderer/GLProgram.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

constexpr const char* kGLNodeClass = "cc.GLNode";

// A script-owned box is let go of by a release: the engine may still hold the node.
int GLNode_collect(lua_State* L) {
    // The userdata holds a pointer to the node, not the node itself. Clearing that pointer after
    // the release makes a second collection of the same box do nothing.
    void** slot = static_cast<void**>(lua_touserdata(L, 1));
    if (slot && *slot) {
        static_cast<GLNode*>(*slot)->release();
        *slot = nullptr;
    }
    return 0;
}

int GLNode_create(lua_State* L) {
    tolua_Error err{};
    // Slot 1 must be the class table, as in cc.GLNode:create(), while the other methods here
    // expect an instance there. Slot 2 must be empty, so extra arguments are refused.
    if (!tolua_isusertable(L, 1, kGLNodeClass, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        glwrap::failArguments(L, "create", &err);
        return 0;
    }
    object_to_luaval<GLNode>(L, kGLNodeClass, GLNode::create());
    return 1;
}

int GLNode_setShaderProgram(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kGLNodeClass, 0, &err) || !tolua_isusertype(L, 2, "cc.GLProgram", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        glwrap::failArguments(L, "setShaderProgram", &err);
        return 0;
    }
    auto* node = tolua_checkself<GLNode>(L, kGLNodeClass, "setShaderProgram");
    // The type check on slot 2 has to come first, since this cast takes the pointer as it is.
    auto* program = static_cast<engine::GLProgram*>(tolua_tousertype(L, 2, nullptr));
    node->setGLProgram(program);
    return 0;
}

int GLNode_registerScriptDrawHandler(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kGLNodeClass, 0, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_isnoobj(L, 3, &err)) {
        glwrap::failArguments(L, "registerScriptDrawHandler", &err);
        return 0;
    }
    auto* node = tolua_checkself<GLNode>(L, kGLNodeClass, "registerScriptDrawHandler");
    // The Lua function becomes an integer id that C++ can keep. It is filed under the node and
    // GL_NODE_DRAW, the same pair GLNode::onDraw looks up when the queued command runs.
    const int handler = toluafix_ref_function(L, 2, 0);
    ScriptHandlerMgr::getInstance()->addObjectHandler(node, handler, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    return 0;
}

int GLNode_unregisterScriptDrawHandler(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kGLNodeClass, 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        glwrap::failArguments(L, "unregisterScriptDrawHandler", &err);
        return 0;
    }
    auto* node = tolua_checkself<GLNode>(L, kGLNodeClass, "unregisterScriptDrawHandler");
    // Needs the same node and handler type as the registration. Afterwards the node still queues
    // its command, but onDraw finds no handler and returns early.
    ScriptHandlerMgr::getInstance()->removeObjectHandler(node, ScriptHandlerMgr::HandlerType::GL_NODE_DRAW);
    return 0;
}

} // namespace

void gl_register_GLNode_class(lua_State* L) {
    static const luaL_Reg glNodeFunctions[] = {
        {"create", GLNode_create},
        {"setShaderProgram", GLNode_setShaderProgram},
        {"registerScriptDrawHandler", GLNode_registerScriptDrawHandler},
        {"unregisterScriptDrawHandler", GLNode_unregisterScriptDrawHandler},
        {nullptr, nullptr},
    };
    // Naming cc.Node as the base lets scripts use a GLNode where a node is expected.
    tolua_registerclass(L, "GLNode", kGLNodeClass, "cc.Node", GLNode_collect, -1, glNodeFunctions, nullptr);
}
