/*
 * Keeps one lazily created manager that owns the current script engine and passes engine events to
 * it. Node events are wrapped in a ScriptEvent and go through sendEventToScript, which yields 0
 * while no engine is set.
 */
#include "engine/base/ScriptSupport.h"

namespace engine {

namespace {
ScriptEngineManager* g_scriptEngineManager = nullptr;
}

bool ScriptEngineProtocol::parseConfig(int configType, const std::string& text) { return false; }

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (!g_scriptEngineManager)
        g_scriptEngineManager = new ScriptEngineManager();
    return g_scriptEngineManager;
}

void ScriptEngineManager::destroyInstance() {
    delete g_scriptEngineManager;
    g_scriptEngineManager = nullptr;
}

ScriptEngineManager::~ScriptEngineManager() { removeScriptEngine(); }

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine) {
    // Setting the same engine again must not delete the object about to be stored.
    if (_scriptEngine != engine) {
        removeScriptEngine();
        _scriptEngine = engine;
    }
}

void ScriptEngineManager::removeScriptEngine() {
    delete _scriptEngine;
    _scriptEngine = nullptr;
}

int ScriptEngineManager::sendEventToScript(ScriptEvent& event) {
    ScriptEngineProtocol* engine = getInstance()->getScriptEngine();
    return engine ? engine->sendEvent(&event) : 0;
}

int ScriptEngineManager::sendNodeEventToScript(Ref* node, int action) {
    // The record and the action live on this stack frame, so a host must read them during the
    // call.
    ObjectEventData data(node, &action);
    ScriptEvent event(SCRIPT_EVENT_NODE, &data);
    return sendEventToScript(event);
}

void ScriptEngineManager::notifyPlainObjectDestroyed(void* object) {
    // Reads the global directly, since getInstance would create a new manager for an object that
    // dies after destroyInstance.
    if (!g_scriptEngineManager || !object)
        return;
    if (ScriptEngineProtocol* engine = g_scriptEngineManager->getScriptEngine())
        engine->removePlainScriptObject(object);
}

} // namespace engine
