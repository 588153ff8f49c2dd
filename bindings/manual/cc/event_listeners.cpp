// Script handlers of the event listeners: create, registerScriptHandler
// (a handler kind per callback) and clone (the copy gets handler ids of its
// own for the same functions). The installed callables hand the listener and
// the event data to the script engine, which finds the function by listener
// and kind.

#include <vector>

#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_support.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "lua_engine_cc_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"
#include "scripting/ScriptHandlerMgr.h"

using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// Routes engine events to script functions that are filed by listener and kind. The installed
// callbacks hold no handler id; they pass listener, kind and a short-lived data record through
// this function to the script engine, whose integer result matters only when a touch begins. Four
// listener classes share the create, register and clone templates, which read each class's labels
// and kinds from ListenerClass and pick its installCallable overload. The custom and acceleration
// listeners take their one function at creation. The extendClass functions at the end attach all
// of this to the script classes.
int deliver(engine::EventListener* listener, HandlerType kind, HandlerEventValue value) {
    HandlerEventData data(static_cast<engine::Ref*>(listener), value);
    return LuaEngine::getInstance()->handleEvent(kind, &data);
}

// ---- installing callables, one function per listener class ----------------------
// Each installs the callable of kind in the matching member and answers
// whether the kind belongs to the class.

bool installCallable(engine::EventListenerKeyboard* listener, HandlerType kind) {
    // Captures the kind, so one lambda serves both members. The key code is sent as a plain int.
    auto callable = [listener, kind](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        ListenerKeyboardData data{static_cast<int>(code), event};
        deliver(listener, kind, &data);
    };
    switch (kind) {
    case HandlerType::EVENT_KEYBOARD_PRESSED: listener->onKeyPressed = callable; return true;
    case HandlerType::EVENT_KEYBOARD_RELEASED: listener->onKeyReleased = callable; return true;
    default: return false;
    }
}

bool installCallable(engine::EventListenerTouchOneByOne* listener, HandlerType kind) {
    // The return type is deduced as bool: a script result of 0 gives false and any other gives
    // true.
    auto callable = [listener, kind](engine::Touch* touch, engine::Event* event) {
        ListenerTouchData data{touch, event};
        return deliver(listener, kind, &data) != 0;
    };
    // Moved, ended and cancelled return nothing, so the result is dropped for them.
    auto voidCallable = [callable](engine::Touch* touch, engine::Event* event) { callable(touch, event); };
    switch (kind) {
    case HandlerType::EVENT_TOUCH_BEGAN: listener->onTouchBegan = callable; return true;
    case HandlerType::EVENT_TOUCH_MOVED: listener->onTouchMoved = voidCallable; return true;
    case HandlerType::EVENT_TOUCH_ENDED: listener->onTouchEnded = voidCallable; return true;
    case HandlerType::EVENT_TOUCH_CANCELLED: listener->onTouchCancelled = voidCallable; return true;
    default: return false;
    }
}

bool installCallable(engine::EventListenerTouchAllAtOnce* listener, HandlerType kind) {
    auto callable = [listener, kind](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        // The record is a local that ends with this call, so nothing may hold its address beyond
        // deliver.
        ListenerTouchesData data{touches, event};
        deliver(listener, kind, &data);
    };
    // The kind selects the member, and assigning replaces the callback that was there. A foreign
    // kind changes nothing.
    switch (kind) {
    case HandlerType::EVENT_TOUCHES_BEGAN: listener->onTouchesBegan = callable; return true;
    case HandlerType::EVENT_TOUCHES_MOVED: listener->onTouchesMoved = callable; return true;
    case HandlerType::EVENT_TOUCHES_ENDED: listener->onTouchesEnded = callable; return true;
    case HandlerType::EVENT_TOUCHES_CANCELLED: listener->onTouchesCancelled = callable; return true;
    default: return false;
    }
}

bool installCallable(engine::EventListenerMouse* listener, HandlerType kind) {
    // The mouse callback has a single parameter, as no separate event comes with it.
    auto callable = [listener, kind](engine::EventMouse* event) {
        ListenerMouseData data{event};
        deliver(listener, kind, &data);
    };
    switch (kind) {
    case HandlerType::EVENT_MOUSE_DOWN: listener->onMouseDown = callable; return true;
    case HandlerType::EVENT_MOUSE_UP: listener->onMouseUp = callable; return true;
    case HandlerType::EVENT_MOUSE_MOVE: listener->onMouseMove = callable; return true;
    case HandlerType::EVENT_MOUSE_SCROLL: listener->onMouseScroll = callable; return true;
    default: return false;
    }
}

// ---- the per-class facts --------------------------------------------------------

template <class T>
struct ListenerClass;

// A specialization is needed for each class used with the templates: the primary one is only
// declared, so a missing one fails to compile.
template <>
struct ListenerClass<engine::EventListenerKeyboard> {
    static constexpr const char* createLabel = "cc.EventListenerKeyboard:create";
    static constexpr const char* registerLabel = "cc.EventListenerKeyboard:registerScriptHandler";
    static constexpr const char* cloneLabel = "cc.EventListenerKeyboard:clone";
    // Serves two purposes: the order in which clone copies handlers, and the set of kinds that
    // registerScriptHandler accepts. It has to match the cases of this class's installCallable.
    static constexpr HandlerType cloneOrder[] = {HandlerType::EVENT_KEYBOARD_PRESSED,
                                                 HandlerType::EVENT_KEYBOARD_RELEASED};
};

template <>
struct ListenerClass<engine::EventListenerTouchOneByOne> {
    static constexpr const char* createLabel = "cc.EventListenerTouchOneByOne:create";
    static constexpr const char* registerLabel = "cc.EventListenerTouchOneByOne:registerScriptHandler";
    static constexpr const char* cloneLabel = "cc.EventListenerTouchOneByOne:clone";
    // The single-touch kinds are distinct from the EVENT_TOUCHES ones, so registering one of those
    // on this class is refused.
    static constexpr HandlerType cloneOrder[] = {HandlerType::EVENT_TOUCH_BEGAN, HandlerType::EVENT_TOUCH_MOVED,
                                                 HandlerType::EVENT_TOUCH_ENDED, HandlerType::EVENT_TOUCH_CANCELLED};
};

template <>
struct ListenerClass<engine::EventListenerTouchAllAtOnce> {
    static constexpr const char* createLabel = "cc.EventListenerTouchAllAtOnce:create";
    static constexpr const char* registerLabel = "cc.EventListenerTouchAllAtOnce:registerScriptHandler";
    static constexpr const char* cloneLabel = "cc.EventListenerTouchAllAtOnce:clone";
    // A kind left out here would be refused at registration even if installCallable had a case for
    // it.
    static constexpr HandlerType cloneOrder[] = {HandlerType::EVENT_TOUCHES_BEGAN, HandlerType::EVENT_TOUCHES_MOVED,
                                                 HandlerType::EVENT_TOUCHES_ENDED,
                                                 HandlerType::EVENT_TOUCHES_CANCELLED};
};

template <>
struct ListenerClass<engine::EventListenerMouse> {
    static constexpr const char* createLabel = "cc.EventListenerMouse:create";
    static constexpr const char* registerLabel = "cc.EventListenerMouse:registerScriptHandler";
    static constexpr const char* cloneLabel = "cc.EventListenerMouse:clone";
    // The order differs from that of the switch, which has no effect on which kinds are accepted.
    static constexpr HandlerType cloneOrder[] = {HandlerType::EVENT_MOUSE_DOWN, HandlerType::EVENT_MOUSE_MOVE,
                                                 HandlerType::EVENT_MOUSE_SCROLL, HandlerType::EVENT_MOUSE_UP};
};

// A kind read from a script number, truncated toward zero; -1 when it is no int.
int kindFromNumber(lua_Number number) {
    // Written as a negated range so that NaN, which fails every comparison, also gives -1. The
    // lower bound itself is excluded, so -2147483648 gives -1 as well.
    if (!(number > -2147483648.0 && number < 2147483648.0))
        return -1;
    // Defined for everything that passes the test: 2147483647.9 becomes 2147483647 and -0.5
    // becomes 0.
    return static_cast<int>(number);
}

// Zero stands for no handler and is skipped, so callers can pass an id without testing it.
void releaseHandler(int handler) {
    if (handler != 0)
        LuaEngine::getInstance()->removeScriptHandler(handler);
}

// Gives the copy its own id for the source's function of kind, and the callable.
template <class T>
void copyListenerHandler(T* source, T* copy, HandlerType kind) {
    if (!source || !copy)
        return;
    ScriptHandlerMgr* registry = ScriptHandlerMgr::getInstance();
    // Zero means that the source has no function for this kind; the copy's member is then left
    // unset.
    const int handler = registry->getObjectHandler(source, kind);
    if (!handler)
        return;
    // Filing the source's id under both listeners would make them share one lifetime, so the copy
    // gets a new id for the same function.
    const int copyHandler = LuaEngine::getInstance()->reallocateScriptHandler(handler);
    registry->addObjectHandler(copy, copyHandler, kind);
    // The callback is built anew because the source's one captured the source listener and would
    // deliver in its name.
    installCallable(copy, kind);
}

// The fallback for classes without a swallow setting. Their pointers convert to the base type, so
// cloneListener can make the same call for every class.
void copySwallowing(engine::EventListener*, engine::EventListener*) {}
// An exact match beats the conversion to the base type, so overload resolution picks this one for
// single-touch listeners.
void copySwallowing(engine::EventListenerTouchOneByOne* source, engine::EventListenerTouchOneByOne* copy) {
    copy->setSwallowTouches(source->isSwallowTouches());
}

// ---- the script functions of the four classes with handler kinds ----------------------

template <class T>
int createListener(lua_State* L) {
    // Zero arguments are expected, as the class on which create is called is not counted.
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, ListenerClass<T>::createLabel, argc, 0);
    T* listener = T::create();
    // Returns no values, which the script sees as nil when it assigns the result.
    if (!listener)
        return 0;
    object_to_luaval<T>(L, BindingScriptClass<T>::name, listener);
    return 1;
}

template <class T>
int registerListenerHandler(lua_State* L) {
    using Facts = ListenerClass<T>;
    // Self is checked before the arguments are counted, so a wrong object is reported first.
    T* listener = checkSelf<T>(L, 1, Facts::registerLabel);
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, Facts::registerLabel, argc, 2);
    // The reference is made before the kind is known to fit, so every path from here must either
    // file the id or release it.
    const int handler = toluafix_ref_function(L, 2, 0);
    // A missing or non-numeric kind is read as 0, and a number outside the int range becomes -1.
    // Both still go through the membership test below.
    const int kindNumber = kindFromNumber(tolua_tonumber(L, 3, 0));
    const auto kind = toHandlerType(kindNumber);
    // Compares with the class's own kinds, so a keyboard listener refuses EVENT_MOUSE_DOWN
    // although it is a valid kind elsewhere.
    bool ownKind = false;
    for (HandlerType candidate : Facts::cloneOrder)
        ownKind = ownKind || candidate == kind;
    if (!ownKind) {
        // Another class's kind: nothing is filed, so the id would only leak.
        releaseHandler(handler);
        return 0;
    }
    // Filed under the same listener and kind that the callback will deliver, since that pair is
    // how the function is found.
    ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, kind);
    // The result can be ignored: each kind in cloneOrder has a case in the matching overload.
    installCallable(listener, kind);
    return 0;
}

template <class T>
int cloneListener(lua_State* L) {
    using Facts = ListenerClass<T>;
    T* source = checkSelf<T>(L, 1, Facts::cloneLabel);
    const int argc = manual_argc(L);
    if (argc != 0)
        return manual_wrong_count(L, Facts::cloneLabel, argc, 0);
    // The clone begins as an empty listener and receives only what is copied below. State added to
    // a listener class later has to be copied here too.
    T* copy = T::create();
    if (!copy)
        return 0;
    // Kinds without a function on the source are passed over, so a source with only a pressed
    // handler gives a copy with only that one.
    for (HandlerType kind : Facts::cloneOrder)
        copyListenerHandler(source, copy, kind);
    // Overload resolution on T decides whether this does anything.
    copySwallowing(source, copy);
    object_to_luaval<T>(L, BindingScriptClass<T>::name, copy);
    return 1;
}

template <class T>
void extendListenerClass(lua_State* L) {
    // The instantiations of the templates for T become ordinary C functions here. The null pair
    // ends the list.
    const luaL_Reg functions[] = {
        {"create", createListener<T>},
        {"registerScriptHandler", registerListenerHandler<T>},
        {"clone", cloneListener<T>},
        {nullptr, nullptr},
    };
    manual_extend_class(L, BindingScriptClass<T>::name, functions);
}

// ---- custom and acceleration listeners: one handler, given to create ------------------

engine::EventListenerAcceleration* createAccelerationListener() {
    // Created with a null callback, because the real one captures the listener and cannot exist
    // before it.
    engine::EventListenerAcceleration* listener = engine::EventListenerAcceleration::create(nullptr);
    if (!listener)
        return nullptr;
    listener->onAccelerationEvent = [listener](engine::Acceleration* sample, engine::Event* event) {
        // Built from the dereferenced sample, so sample must not be null when the event arrives.
        ListenerAccelerationData data{*sample, event};
        deliver(listener, HandlerType::EVENT_ACCELERATION, &data);
    };
    return listener;
}

engine::EventListenerCustom* createCustomListener(const std::string& eventName) {
    engine::EventListenerCustom* listener = engine::EventListenerCustom::create(eventName, nullptr);
    if (!listener)
        return nullptr;
    // Captures the raw pointer; the callback is stored in the very listener that it names.
    listener->setCallback([listener](engine::EventCustom* event) {
        // Passed as the Ref base of the event, without a local record as the other kinds have. The
        // receiver has to treat the value as a Ref.
        deliver(listener, HandlerType::EVENT_CUSTOM, static_cast<engine::Ref*>(event));
    });
    return listener;
}

int EventListenerCustom_create(lua_State* L) {
    constexpr const char* label = "cc.EventListenerCustom:create";
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, label, argc, 2);
    // Testing the type first avoids building a std::string from the null that lua_tostring returns
    // for nil or a table. Numbers are not converted; they give an empty name.
    const std::string eventName = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    const int handler = toluafix_ref_function(L, 3, 0);
    engine::EventListenerCustom* listener = createCustomListener(eventName);
    // The id has one owner from here on: the listener's entry in the registry, or nobody, in which
    // case it is released at once.
    if (listener)
        ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, HandlerType::EVENT_CUSTOM);
    else
        releaseHandler(handler);
    object_to_luaval<engine::EventListenerCustom>(L, "cc.EventListenerCustom", listener);
    return 1;
}

int EventListenerAcceleration_create(lua_State* L) {
    constexpr const char* label = "cc.EventListenerAcceleration:create";
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    // Slot 2 holds the function, as this create takes no event name; the custom listener's create
    // has it in slot 3.
    const int handler = toluafix_ref_function(L, 2, 0);
    engine::EventListenerAcceleration* listener = createAccelerationListener();
    // Filing comes after creation because the listener's address is part of the key.
    if (listener)
        ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, HandlerType::EVENT_ACCELERATION);
    else
        releaseHandler(handler);
    object_to_luaval<engine::EventListenerAcceleration>(L, "cc.EventListenerAcceleration", listener);
    return 1;
}

// These classes get only create: with a single kind fixed in the callback, there is none for the
// script to choose.
const luaL_Reg kCustomFunctions[] = {{"create", EventListenerCustom_create}, {nullptr, nullptr}};
const luaL_Reg kAccelerationFunctions[] = {{"create", EventListenerAcceleration_create}, {nullptr, nullptr}};

} // namespace

// Picks the keyboard instantiation. A further listener class needs a ListenerClass specialization,
// an installCallable overload and a function like this one.
int lua_engine_extendClass_EventListenerKeyboard(lua_State* L) {
    extendListenerClass<engine::EventListenerKeyboard>(L);
    return 0;
}
int lua_engine_extendClass_EventListenerTouchOneByOne(lua_State* L) {
    extendListenerClass<engine::EventListenerTouchOneByOne>(L);
    return 0;
}
int lua_engine_extendClass_EventListenerTouchAllAtOnce(lua_State* L) {
    extendListenerClass<engine::EventListenerTouchAllAtOnce>(L);
    return 0;
}
int lua_engine_extendClass_EventListenerMouse(lua_State* L) {
    extendListenerClass<engine::EventListenerMouse>(L);
    return 0;
}
// Uses its own table and not the template, since its create takes a name and a function.
int lua_engine_extendClass_EventListenerCustom(lua_State* L) {
    manual_extend_class(L, "cc.EventListenerCustom", kCustomFunctions);
    return 0;
}
int lua_engine_extendClass_EventListenerAcceleration(lua_State* L) {
    manual_extend_class(L, "cc.EventListenerAcceleration", kAccelerationFunctions);
    return 0;
}
