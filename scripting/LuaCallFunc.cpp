/*
 * Runs a script callback as an instant action and ties the handler registry to the action's life:
 * a clone gets its own CALL_FUNC entry, and the destructor removes what is filed under the dying
 * object.
 */
#include "scripting/LuaCallFunc.h"

#include "engine/base/ScriptSupport.h"
#include "scripting/LuaEngine.h"
#include "scripting/ScriptHandlerMgr.h"

using HandlerType = ScriptHandlerMgr::HandlerType;

LuaCallFunc::~LuaCallFunc() { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }

bool LuaCallFunc::initWithFunction(const ScriptCallback& callback) {
    _scriptCallback = callback;
    return true;
}

void LuaCallFunc::execute() {
    if (_scriptCallback)
        _scriptCallback(this, getTarget());
    else
        CallFuncN::execute();
}

LuaCallFunc* LuaCallFunc::clone() const {
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    int handler = registry->getObjectHandler(const_cast<LuaCallFunc*>(this), HandlerType::CALL_FUNC);
    if (!handler)
        return nullptr;

    auto* copy = new LuaCallFunc();
    if (_scriptCallback)
        copy->initWithFunction(_scriptCallback);
    copy->autorelease();

    engine::ScriptEngineProtocol* engine = engine::ScriptEngineManager::getInstance()->getScriptEngine();
    // With no engine set in the manager, peekInstance gives the Lua engine if there is one,
    // without creating it, so cloning cannot start a Lua state.
    if (!engine)
        engine = LuaEngine::peekInstance();
    int copyHandler = engine ? engine->reallocateScriptHandler(handler) : 0;
    registry->addObjectHandler(copy, copyHandler, HandlerType::CALL_FUNC);
    return copy;
}
