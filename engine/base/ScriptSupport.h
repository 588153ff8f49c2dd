#pragma once

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/Types.h"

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

// The action carried (as the int ObjectEventData::value points to) by SCRIPT_EVENT_NODE.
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

// The value an ObjectEventData carries beside its object, by event kind: the
// node action or control mask (int), the call-func target (may be null), the
// accelerometer sample; nothing for a menu click.
using ObjectEventValue = std::variant<std::nullptr_t, const int*, Ref*, const Acceleration*>;

// An engine object and the value its event kind gives with it.
struct ObjectEventData {
    Ref* nativeObject;
    ObjectEventValue value;
    ObjectEventData(Ref* inObject = nullptr, ObjectEventValue inValue = nullptr)
        : nativeObject(inObject), value(inValue) {}
};

struct ScheduleEventData {
    int handler;
    float elapse;
    ScheduleEventData(int inHandler, float inElapse) : handler(inHandler), elapse(inElapse) {}
};

struct TouchEventData {
    int actionType;    // a TouchPhase
    Ref* nativeObject; // the layer
    Touch* touch;
    Event* event;
    TouchEventData(int inAction, Ref* inObject, Touch* inTouch, Event* inEvent)
        : actionType(inAction), nativeObject(inObject), touch(inTouch), event(inEvent) {}
};

struct TouchesEventData {
    int actionType;    // a TouchPhase
    Ref* nativeObject; // the layer
    const std::vector<Touch*>* touches;
    Event* event;
    TouchesEventData(int inAction, Ref* inObject, const std::vector<Touch*>* inTouches, Event* inEvent)
        : actionType(inAction), nativeObject(inObject), touches(inTouches), event(inEvent) {}
};

struct KeypadEventData {
    int keyCode;
    Ref* nativeObject; // the layer
    KeypadEventData(int inKeyCode, Ref* inObject) : keyCode(inKeyCode), nativeObject(inObject) {}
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

// An engine event: its kind and the kind's record, carried by its type. A
// record of another type than its kind's reaches the host as no record.
struct ScriptEvent {
    using Record = std::variant<const ObjectEventData*, const ScheduleEventData*, const TouchEventData*,
                                const TouchesEventData*, const KeypadEventData*, const CommonEventData*>;

    ScriptEventType type;
    Record data;
    template <class R>
    ScriptEvent(ScriptEventType inType, const R* inData) : type(inType), data(inData) {}

    // The record when it is an R; null otherwise.
    template <class R>
    const R* record() const {
        const R* const* found = std::get_if<const R*>(&data);
        return found ? *found : nullptr;
    }
};

// The engine's only road into a script host: the host implements this
// protocol and hands itself to the ScriptEngineManager. The engine never
// includes the host's headers nor names its state. Everything but object
// removal has a neutral default so that small test doubles stay small.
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

    virtual bool handleAssert(const char* message) { return false; }
    virtual bool parseConfig(int configType, const std::string& text);

    virtual int executeSchedule(int handler, float elapse, Ref* node) { return 0; }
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
