#pragma once

#include <string>

#include "engine/base/ScriptSupport.h"
#include "scripting/LuaStack.h"
#include "scripting/ScriptHandlerMgr.h"

// The process's script engine: the engine's road into the Lua state. Engine
// events are turned into calls of the script functions that scripts filed in
// the handler registry; every call leaves the stack empty.
class LuaEngine : public engine::ScriptEngineProtocol {
public:
    // Created with its stack on first use; lives until the process ends.
    static LuaEngine* getInstance();
    // The singleton when it exists; never creates it.
    static LuaEngine* peekInstance();
    // The registrars the stack runs at start-up, in order (see LuaStack::init).
    // The program sets them before the first getInstance(); later changes
    // reach only an engine created after them.
    static void setStartupRegistrars(LuaModuleList registrars);

    ~LuaEngine() override;

    LuaStack* getLuaStack() const { return _stack; }

    engine::ScriptType getScriptType() override { return engine::kScriptTypeLua; }
    void removeScriptObjectByObject(engine::Ref* object) override;
    void removePlainScriptObject(void* object) override;
    void removeScriptHandler(int handler) override;
    int reallocateScriptHandler(int handler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    int executeGlobalFunction(const char* functionName) override;
    int sendEvent(engine::ScriptEvent* event) override;
    bool handleAssert(const char* message) override;
    bool parseConfig(int configType, const std::string& text) override;
    int executeSchedule(int handler, float elapse, engine::Ref* node) override;
    int handleEvent(int handlerType, void* data) override;
    int handleEventWithResults(int handlerType, void* data, int resultCount,
                               const engine::ScriptResultReader& reader) override;

    virtual void addSearchPath(const char* path);
    virtual void addLuaLoader(lua_CFunction func);
    virtual int reload(const char* moduleName);

    // A named event for one handler: (name[, source]).
    virtual int executeEvent(int handler, const char* eventName, engine::Ref* source = nullptr,
                             const char* sourceClassName = nullptr);

private:
    LuaEngine() = default;
    bool init();
    // Calls the handler with the numArgs values pushed, then empties the stack.
    int callHandler(int handler, int numArgs);

    int handleNodeEvent(void* data);
    int handleMenuClickedEvent(void* data);
    int handleCallFuncActionEvent(void* data);
    int handleScheduler(void* data);
    int handleTouchEvent(void* data);
    int handleTouchesEvent(void* data);
    int handleKeypadEvent(void* data);
    int handleAccelerometerEvent(void* data);
    int handleControlEvent(void* data);
    int handleCommonEvent(void* data);

    int handleTableViewEvent(ScriptHandlerMgr::HandlerType kind, void* data);
    int handleAssetsManagerEvent(ScriptHandlerMgr::HandlerType kind, void* data);
    int handleArmatureEvent(void* data);
    int handleEventAcc(void* data);
    int handleEventCustom(void* data);
    int handleEventKeyboard(ScriptHandlerMgr::HandlerType kind, void* data);
    int handleEventTouch(ScriptHandlerMgr::HandlerType kind, void* data);
    int handleEventTouches(ScriptHandlerMgr::HandlerType kind, void* data);
    int handleEventMouse(ScriptHandlerMgr::HandlerType kind, void* data);

    LuaStack* _stack = nullptr;

    // Keys of the node event names ("enter" ... "cleanup") among the stack's
    // event values, so an event pushes its name without hashing it again.
    int _nodeActionNames[5] = {};
};
