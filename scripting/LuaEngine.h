#pragma once

#include <string>

#include "engine/base/ScriptSupport.h"
#include "scripting/LuaStack.h"
#include "scripting/ScriptHandlerMgr.h"

struct HandlerEventData;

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

    // A listener-style event by handler kind, with the record the kind reads
    // (scripting/LuaEventRecords.h): the bindings' road to scripts.
    int handleEvent(ScriptHandlerMgr::HandlerType kind, const HandlerEventData* data);
    // The same for the table-view data-source kinds, whose handler answers
    // with results that the reader converts and pops.
    int handleEventWithResults(ScriptHandlerMgr::HandlerType kind, const HandlerEventData* data, int resultCount,
                               const LuaStack::ResultReader& reader);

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

    int handleNodeEvent(const engine::ObjectEventData* record);
    int handleMenuClickedEvent(const engine::ObjectEventData* record);
    int handleCallFuncActionEvent(const engine::ObjectEventData* record);
    int handleScheduler(const engine::ScheduleEventData* record);
    int handleTouchEvent(const engine::TouchEventData* record);
    int handleTouchesEvent(const engine::TouchesEventData* record);
    int handleKeypadEvent(const engine::KeypadEventData* record);
    int handleAccelerometerEvent(const engine::ObjectEventData* record);
    int handleControlEvent(const engine::ObjectEventData* record);
    int handleCommonEvent(const engine::CommonEventData* record);

    int handleTableViewEvent(ScriptHandlerMgr::HandlerType kind, const HandlerEventData& record);
    int handleAssetsManagerEvent(ScriptHandlerMgr::HandlerType kind, const HandlerEventData& record);
    int handleArmatureEvent(const HandlerEventData& record);
    int handleEventAcc(const HandlerEventData& record);
    int handleEventCustom(const HandlerEventData& record);
    int handleEventKeyboard(ScriptHandlerMgr::HandlerType kind, const HandlerEventData& record);
    int handleEventTouch(ScriptHandlerMgr::HandlerType kind, const HandlerEventData& record);
    int handleEventTouches(ScriptHandlerMgr::HandlerType kind, const HandlerEventData& record);
    int handleEventMouse(ScriptHandlerMgr::HandlerType kind, const HandlerEventData& record);

    LuaStack* _stack = nullptr;

    // Keys of the node event names ("enter" ... "cleanup") among the stack's
    // event values, so an event pushes its name without hashing it again.
    int _nodeActionNames[5] = {};
};
