#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The script host's state type, named only so the reader of multi-result
// calls can be declared; the engine never looks inside it.
struct lua_State;

namespace engine {

class Ref;
class Touch;
class Event;

enum ScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua = 1,
};

// What the engine tells a script host about; each kind carries its own record.
enum ScriptEventType {
    SCRIPT_EVENT_NODE = 0,
    SCRIPT_EVENT_MENU_CLICKED = 1,
    SCRIPT_EVENT_CALL_FUNC = 2,
    SCRIPT_EVENT_SCHEDULE = 3,
    SCRIPT_EVENT_TOUCH = 4,
    SCRIPT_EVENT_TOUCHES = 5,
    SCRIPT_EVENT_KEYPAD = 6,
    SCRIPT_EVENT_ACCELEROMETER = 7,
    SCRIPT_EVENT_CONTROL = 8,
    SCRIPT_EVENT_COMMON = 9,
};

// The action carried (as an int behind ObjectEventData::value) by SCRIPT_EVENT_NODE.
enum NodeScriptAction {
    NODE_ON_ENTER = 0,
    NODE_ON_EXIT = 1,
    NODE_ON_ENTER_TRANSITION_FINISH = 2,
    NODE_ON_EXIT_TRANSITION_START = 3,
    NODE_ON_CLEANUP = 4,
};

// Phases of the layer touch records.
enum TouchPhase {
    TOUCH_PHASE_BEGAN = 0,
    TOUCH_PHASE_MOVED = 1,
    TOUCH_PHASE_ENDED = 2,
    TOUCH_PHASE_CANCELLED = 3,
};

struct ScriptEvent {
    ScriptEventType type;
    void* data;
    ScriptEvent(ScriptEventType inType, void* inData) : type(inType), data(inData) {}
};

// An engine object and a value whose meaning depends on the event kind or
// handler kind. The object is always an engine::Ref subclass (Ref is the
// first base of every such class, so the pointer converts back unchanged).
struct ObjectEventData {
    void* nativeObject;
    void* value;
    ObjectEventData(void* inObject = nullptr, void* inValue = nullptr)
        : nativeObject(inObject), value(inValue) {}
};

struct ScheduleEventData {
    int handler;
    float elapse;
    ScheduleEventData(int inHandler, float inElapse) : handler(inHandler), elapse(inElapse) {}
};

struct TouchEventData {
    int actionType;   // a TouchPhase
    void* nativeObject; // the layer
    Touch* touch;
    Event* event;
    TouchEventData(int inAction, void* inObject, Touch* inTouch, Event* inEvent)
        : actionType(inAction), nativeObject(inObject), touch(inTouch), event(inEvent) {}
};

struct TouchesEventData {
    int actionType;   // a TouchPhase
    void* nativeObject; // the layer
    const std::vector<Touch*>* touches;
    Event* event;
    TouchesEventData(int inAction, void* inObject, const std::vector<Touch*>* inTouches, Event* inEvent)
        : actionType(inAction), nativeObject(inObject), touches(inTouches), event(inEvent) {}
};

struct KeypadEventData {
    int keyCode;
    void* nativeObject; // the layer
    KeypadEventData(int inKeyCode, void* inObject) : keyCode(inKeyCode), nativeObject(inObject) {}
};

// A named event for one handler id; texts are cut to fit their 64-byte fields.
struct CommonEventData {
    static constexpr std::size_t kTextSize = 64;

    int handler;
    char eventName[kTextSize];
    Ref* eventSource;
    char eventSourceClassName[kTextSize];

    CommonEventData(int inHandler, const char* inName, Ref* inSource = nullptr, const char* inClassName = nullptr)
        : handler(inHandler), eventSource(inSource) {
        copyText(eventName, inName);
        copyText(eventSourceClassName, inClassName);
    }

private:
    static void copyText(char (&target)[kTextSize], const char* text) {
        std::memset(target, 0, kTextSize);
        if (text)
            std::strncpy(target, text, kTextSize - 1);
    }
};

// Reads (and pops) the results that a multi-result script call left on the stack.
using ScriptResultReader = std::function<void(lua_State* state, int resultCount)>;

// The engine's only road into a script host: the host implements this
// protocol and hands itself to the ScriptEngineManager. The engine never
// includes the host's headers. Everything but object removal has a neutral
// default so that small test doubles stay small.
class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() = default;

    virtual ScriptType getScriptType() { return kScriptTypeNone; }

    // An engine object that was seen by scripts is being destroyed.
    virtual void removeScriptObjectByObject(Ref* object) = 0;
    // The same for an object without a reference count (a physics world or
    // joint): scripts may hold a box of its address, which must not dangle.
    virtual void removePlainScriptObject(void* object) {}

    virtual void removeScriptHandler(int handler) {}
    virtual int reallocateScriptHandler(int handler) { return 0; }
    virtual int executeString(const char* codes) { return 0; }
    virtual int executeScriptFile(const char* filename) { return 0; }
    virtual int executeGlobalFunction(const char* functionName) { return 0; }

    // Delivers an engine event to the handler the script registered for it.
    virtual int sendEvent(ScriptEvent* event) { return 0; }
    // Delivers a listener-style event by handler kind (a ScriptHandlerMgr kind).
    virtual int handleEvent(int handlerType, void* data) { return 0; }
    // The same for events whose script handler answers with results.
    virtual int handleEventWithResults(int handlerType, void* data, int resultCount, const ScriptResultReader& reader) {
        return 0;
    }

    virtual bool handleAssert(const char* message) { return false; }
    virtual bool parseConfig(int configType, const std::string& text);

    virtual int executeSchedule(int handler, float elapse, Ref* node) { return 0; }

    void setCalledFromScript(bool calledFromScript) { _calledFromScript = calledFromScript; }
    bool isCalledFromScript() const { return _calledFromScript; }

private:
    bool _calledFromScript = false;
};

class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return _scriptEngine; }
    // Takes ownership; a previous engine is deleted first.
    void setScriptEngine(ScriptEngineProtocol* engine);
    void removeScriptEngine();
    // Forgets the engine without deleting it (for engines that own themselves).
    void detachScriptEngine() { _scriptEngine = nullptr; }

    // Sends an event to the current script engine; 0 when there is none.
    static int sendEventToScript(ScriptEvent& event);
    // SCRIPT_EVENT_NODE with one of the NodeScriptAction values.
    static int sendNodeEventToScript(Ref* node, int action);
    // Tells the current script engine, if any, that a plain object dies.
    static void notifyPlainObjectDestroyed(void* object);

    ~ScriptEngineManager();

private:
    ScriptEngineProtocol* _scriptEngine = nullptr;
};

} // namespace engine
