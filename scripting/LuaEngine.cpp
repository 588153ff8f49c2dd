/*
 * Carries engine events into Lua functions and runs scripts, both through one LuaStack. An event
 * enters by sendEvent, handleEvent or handleEventWithResults, which pick a method by kind. That
 * method checks its record, finds the handler id, pushes the arguments in order and calls the
 * function with their count; an incomplete record or a missing handler gives 0. The Lua stack is
 * shared by these calls, so the event methods finish their checks before pushing arguments.
 * Startup registrars must be set before the first getInstance, which builds the stack from them.
 */
#include "scripting/LuaEngine.h"

#include <new>
#include <utility>

#include "engine/2d/Node.h"
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "scripting/LuaEventRecords.h"

using engine::Ref;
using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// Set by getInstance and cleared by the destructor, so peekInstance gives null before the first
// use and again after the engine is gone.
LuaEngine* g_luaEngine = nullptr;

// What a call on the stack gave, once the stack is emptied after it.
template <class R>
R afterCleaning(LuaStack* stack, R result) {
    // The result arrives by value, so the call written in the caller's argument list has already
    // run when the stack is emptied here.
    stack->clean();
    return result;
}

// A static inside the function is built on first use, so the list can be set from another file's
// static initialiser, whatever order the globals are built in.
LuaModuleList& startupRegistrars() {
    static LuaModuleList registrars;
    return registrars;
}

// A plain upcast to the pointer type pushObject takes: the compiler adjusts the address if the
// base needs it, and null stays null.
Ref* asEventRef(engine::Event* event) { return event; }

// The value a record holds when it is a T (a pointer type); null otherwise.
template <class T, class Value>
T valueAs(const Value& value) {
    // get_if gives null when the variant holds another type, so a record of the wrong type and a
    // null pointer look the same and callers need one check. T must match an alternative exactly,
    // const included, or this does not compile.
    const T* found = std::get_if<T>(&value);
    return found ? *found : nullptr;
}

// Whether a record's value is there: set, and not a null pointer.
template <class Value>
bool hasValue(const Value& value) {
    // The lambda is compiled for each alternative, so any type added to the variant must compare
    // with nullptr. Only the pointer is tested: a pointer to an int of 0 counts as there.
    return std::visit([](auto pointer) { return pointer != nullptr; }, value);
}

// Callers read 0 as no handler filed for this object and kind.
int handlerOf(void* object, HandlerType kind) {
    return ScriptHandlerMgr::getInstance()->getObjectHandler(object, kind);
}

// Index of a node event in LuaEngine::_nodeActionNames, -1 for none.
int nodeActionIndex(int action) {
    // init fills _nodeActionNames at these indexes and handleNodeEvent reads the same slots. A new
    // node event needs a case here, a name in nodeActionName, an entry in init's list and room in
    // the array.
    switch (action) {
        case engine::NODE_ON_ENTER:
            return 0;
        case engine::NODE_ON_EXIT:
            return 1;
        case engine::NODE_ON_ENTER_TRANSITION_FINISH:
            return 2;
        case engine::NODE_ON_EXIT_TRANSITION_START:
            return 3;
        case engine::NODE_ON_CLEANUP:
            return 4;
        default:
            return -1;
    }
}

// The names a script's node handler receives. init asks only for the five events listed here, so
// the null never reaches lua_pushstring.
const char* nodeActionName(int action) {
    switch (action) {
        case engine::NODE_ON_ENTER:
            return "enter";
        case engine::NODE_ON_EXIT:
            return "exit";
        case engine::NODE_ON_ENTER_TRANSITION_FINISH:
            return "enterTransitionFinish";
        case engine::NODE_ON_EXIT_TRANSITION_START:
            return "exitTransitionStart";
        case engine::NODE_ON_CLEANUP:
            return "cleanup";
        default:
            return nullptr;
    }
}

} // namespace

// Builds the engine on first use. The global is set before init runs, so code reached from init
// that asks for the engine gets this one instead of building a second. A failed allocation gives
// null.
LuaEngine* LuaEngine::getInstance() {
    if (!g_luaEngine) {
        g_luaEngine = new (std::nothrow) LuaEngine();
        if (g_luaEngine)
            g_luaEngine->init();
    }
    return g_luaEngine;
}

LuaEngine* LuaEngine::peekInstance() { return g_luaEngine; }

// Replaces the whole list, and matters only to an engine made afterwards: init hands the list over
// once, when it creates the stack.
void LuaEngine::setStartupRegistrars(LuaModuleList registrars) { startupRegistrars() = std::move(registrars); }

LuaEngine::~LuaEngine() {
    if (_stack)
        _stack->release();
    _stack = nullptr;
    // Another instance may be the one destroyed, and then the shared one must stay reachable. Once
    // the shared one is gone, getInstance builds a new engine.
    if (g_luaEngine == this)
        g_luaEngine = nullptr;
}

bool LuaEngine::init() {
    _stack = LuaStack::create(startupRegistrars());
    // Pairs with the release in the destructor and keeps the stack alive as long as the engine
    // uses it.
    _stack->retain();
    lua_State* L = _stack->getLuaState();
    const int actions[] = {engine::NODE_ON_ENTER, engine::NODE_ON_EXIT, engine::NODE_ON_ENTER_TRANSITION_FINISH,
                           engine::NODE_ON_EXIT_TRANSITION_START, engine::NODE_ON_CLEANUP};
    for (int action : actions) {
        lua_pushstring(L, nodeActionName(action));
        // The name just pushed is kept once, so handleNodeEvent can push the kept value for an
        // event without building the string again.
        _nodeActionNames[nodeActionIndex(action)] = _stack->keepEventValue();
    }
    return true;
}

void LuaEngine::addSearchPath(const char* path) { _stack->addSearchPath(path); }

void LuaEngine::addLuaLoader(lua_CFunction func) { _stack->addLuaLoader(func); }

int LuaEngine::reload(const char* moduleName) { return _stack->reload(moduleName); }

void LuaEngine::removePlainScriptObject(void* object) { _stack->removePlainScriptObject(object); }

// Clears the object from the stack's side and from the handler registry. The registry looks
// handlers up by address, so an entry left behind could answer for a new object placed at the same
// address.
void LuaEngine::removeScriptObjectByObject(Ref* object) {
    _stack->removeScriptObjectByObject(object);
    ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(object);
}

void LuaEngine::removeScriptHandler(int handler) { _stack->removeScriptHandler(handler); }

// LuaCallFunc::clone comes here to get a separate id for the copy, so that removing one action's
// handler leaves the other's in place.
int LuaEngine::reallocateScriptHandler(int handler) {
    return afterCleaning(_stack, _stack->reallocateScriptHandler(handler));
}

int LuaEngine::executeString(const char* codes) { return afterCleaning(_stack, _stack->executeString(codes)); }

int LuaEngine::executeScriptFile(const char* filename) {
    return afterCleaning(_stack, _stack->executeScriptFile(filename));
}

int LuaEngine::executeGlobalFunction(const char* functionName) {
    return afterCleaning(_stack, _stack->executeGlobalFunction(functionName));
}

bool LuaEngine::handleAssert(const char* message) { return afterCleaning(_stack, _stack->handleAssert(message)); }

bool LuaEngine::parseConfig(int configType, const std::string& text) {
    lua_State* L = _stack->getLuaState();
    lua_getglobal(L, "__onParseConfig");
    // A script need not define __onParseConfig. Whatever was read instead is popped, leaving the
    // stack as it was, and the caller gets false, the same answer as when the call gives 0.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    _stack->pushInt(configType);
    // Pushed with its length, so a zero byte inside the text does not cut it short.
    _stack->pushLString(text.data(), text.size());
    return _stack->executeFunction(2) != 0;
}

// The usual last step of an event method. numArgs must equal the number of values just pushed,
// since Lua takes the arguments from the top of the stack: handleTouchEvent pushes phase, x and y,
// then passes 3.
int LuaEngine::callHandler(int handler, int numArgs) {
    return afterCleaning(_stack, _stack->executeFunctionByHandler(handler, numArgs));
}

int LuaEngine::executeSchedule(int handler, float elapse, Ref*) {
    // Id 0 stands for no handler. Leaving before the push keeps a stray argument off the shared
    // stack.
    if (handler == 0)
        return 0;
    _stack->pushFloat(elapse);
    return callHandler(handler, 1);
}

int LuaEngine::executeEvent(int handler, const char* eventName, Ref* source, const char* sourceClassName) {
    _stack->pushString(eventName);
    // The source is optional: without it the function gets the name alone, and the count below
    // drops from 2 to 1 to match.
    if (source)
        _stack->pushObject(source, sourceClassName ? sourceClassName : "cc.Ref");
    return callHandler(handler, source ? 2 : 1);
}

// ---- sendEvent --------------------------------------------------------------

int LuaEngine::sendEvent(engine::ScriptEvent* event) {
    if (!event)
        return 0;
    // The type named in each record call must be the one the sender used for that event type, as
    // the methods below read its fields directly. A type with no case gives 0.
    switch (event->type) {
        case engine::SCRIPT_EVENT_NODE:
            return handleNodeEvent(event->record<engine::ObjectEventData>());
        case engine::SCRIPT_EVENT_MENU_CLICKED:
            return handleMenuClickedEvent(event->record<engine::ObjectEventData>());
        case engine::SCRIPT_EVENT_CALL_FUNC:
            return handleCallFuncActionEvent(event->record<engine::ObjectEventData>());
        case engine::SCRIPT_EVENT_SCHEDULE:
            return handleScheduler(event->record<engine::ScheduleEventData>());
        case engine::SCRIPT_EVENT_TOUCH:
            return handleTouchEvent(event->record<engine::TouchEventData>());
        case engine::SCRIPT_EVENT_TOUCHES:
            return handleTouchesEvent(event->record<engine::TouchesEventData>());
        case engine::SCRIPT_EVENT_KEYPAD:
            return handleKeypadEvent(event->record<engine::KeypadEventData>());
        case engine::SCRIPT_EVENT_ACCELEROMETER:
            return handleAccelerometerEvent(event->record<engine::ObjectEventData>());
        case engine::SCRIPT_EVENT_CONTROL:
            return handleControlEvent(event->record<engine::ObjectEventData>());
        case engine::SCRIPT_EVENT_COMMON:
            return handleCommonEvent(event->record<engine::CommonEventData>());
    }
    return 0;
}

int LuaEngine::handleNodeEvent(const engine::ObjectEventData* record) {
    if (!record || !record->nativeObject)
        return 0;
    // The value points to the number of the node event. A record holding another type stops here,
    // and a number outside the known five stops at the index test below.
    const int* value = valueAs<const int*>(record->value);
    if (!value)
        return 0;
    const int action = nodeActionIndex(*value);
    if (action < 0)
        return 0;
    // The hottest event: the handler look-up inlined here.
    const int handler =
        ScriptHandlerMgr::getInstance()->getObjectHandler(record->nativeObject, HandlerType::NODE_EVENT);
    if (!handler)
        return 0;
    // A Lua function must lie below its arguments, so the call is prepared before the name is
    // pushed. If that fails, the stack is emptied and no script runs.
    if (!_stack->prepareHandlerCall(handler)) {
        _stack->clean();
        return 0;
    }
    _stack->pushEventValue(_nodeActionNames[action]);
    // callPreparedHandler empties the stack itself.
    return _stack->callPreparedHandler(1);
}

int LuaEngine::handleMenuClickedEvent(const engine::ObjectEventData* record) {
    if (!record || !record->nativeObject)
        return 0;
    int handler = handlerOf(record->nativeObject, HandlerType::MENU_ITEM_TAP);
    if (!handler)
        return 0;
    // Only menu items send this kind.
    auto* item = static_cast<engine::Node*>(record->nativeObject);
    // The script function receives the tag first, then the item, so one function can serve several
    // items and tell them apart by number.
    _stack->pushInt(item->getTag());
    _stack->pushObject(item, "cc.MenuItem");
    return callHandler(handler, 2);
}

int LuaEngine::handleCallFuncActionEvent(const engine::ObjectEventData* record) {
    if (!record || !record->nativeObject)
        return 0;
    int handler = handlerOf(record->nativeObject, HandlerType::CALL_FUNC);
    if (!handler)
        return 0;
    // A missing target does not stop the call: the function then runs with no arguments.
    Ref* target = valueAs<Ref*>(record->value);
    if (target)
        _stack->pushObject(target, "cc.Node");
    return callHandler(handler, target ? 1 : 0);
}

int LuaEngine::handleScheduler(const engine::ScheduleEventData* record) {
    if (!record)
        return 0;
    // No registry look-up is needed, as the record carries the handler id itself; executeSchedule
    // deals with an id of 0.
    return executeSchedule(record->handler, record->elapse, nullptr);
}

namespace {

// Shared by the single-touch and multi-touch methods. A phase outside these four gives null, which
// makes both return before they push anything.
const char* touchPhaseName(int phase) {
    switch (phase) {
        case engine::TOUCH_PHASE_BEGAN:
            return "began";
        case engine::TOUCH_PHASE_MOVED:
            return "moved";
        case engine::TOUCH_PHASE_ENDED:
            return "ended";
        case engine::TOUCH_PHASE_CANCELLED:
            return "cancelled";
        default:
            return nullptr;
    }
}

// Scripts work in GL coordinates, so the touch's view position is converted before it is handed
// over.
engine::Vec2 glLocationOf(const engine::Touch* touch) { return engine::convertViewToGL(touch->getLocationInView()); }

} // namespace

int LuaEngine::handleTouchEvent(const engine::TouchEventData* record) {
    if (!record || !record->nativeObject || !record->touch)
        return 0;
    // Single and multiple touches share the LAYER_TOUCHES kind, so the same registry entry can be
    // called with (phase, x, y) from here or with (phase, table) from handleTouchesEvent.
    int handler = handlerOf(record->nativeObject, HandlerType::LAYER_TOUCHES);
    const char* phase = touchPhaseName(record->actionType);
    if (!handler || !phase)
        return 0;
    engine::Vec2 location = glLocationOf(record->touch);
    _stack->pushString(phase);
    _stack->pushFloat(location.x);
    _stack->pushFloat(location.y);
    return callHandler(handler, 3);
}

int LuaEngine::handleTouchesEvent(const engine::TouchesEventData* record) {
    if (!record || !record->nativeObject || !record->touches || record->touches->empty())
        return 0;
    int handler = handlerOf(record->nativeObject, HandlerType::LAYER_TOUCHES);
    const char* phase = touchPhaseName(record->actionType);
    if (!handler || !phase)
        return 0;
    lua_State* L = _stack->getLuaState();
    _stack->pushString(phase);
    lua_newtable(L);
    // The table is flat, three entries per touch: touches at (10, 20) with id 0 and (30, 40) with
    // id 1 give {10, 20, 0, 30, 40, 1}. The index moves only when a value is stored, so a skipped
    // null touch leaves no hole. lua_rawseti pops the value, which puts the table back on top for
    // the next one.
    int index = 1;
    for (engine::Touch* touch : *record->touches) {
        if (!touch)
            continue;
        engine::Vec2 location = glLocationOf(touch);
        lua_pushnumber(L, location.x);
        lua_rawseti(L, -2, index++);
        lua_pushnumber(L, location.y);
        lua_rawseti(L, -2, index++);
        lua_pushinteger(L, touch->getID());
        lua_rawseti(L, -2, index++);
    }
    return callHandler(handler, 2);
}

int LuaEngine::handleKeypadEvent(const engine::KeypadEventData* record) {
    if (!record || !record->nativeObject)
        return 0;
    int handler = handlerOf(record->nativeObject, HandlerType::LAYER_KEYPAD);
    if (!handler)
        return 0;
    // Only the back and menu keys have names; other keys call nothing.
    const char* keyName = record->keyCode == 7 ? "backClicked" : record->keyCode == 18 ? "menuClicked" : nullptr;
    if (!keyName)
        return 0;
    _stack->pushString(keyName);
    return callHandler(handler, 1);
}

int LuaEngine::handleAccelerometerEvent(const engine::ObjectEventData* record) {
    if (!record || !record->nativeObject)
        return 0;
    const auto* sample = valueAs<const engine::Acceleration*>(record->value);
    if (!sample)
        return 0;
    int handler = handlerOf(record->nativeObject, HandlerType::LAYER_ACCELEROMETER);
    if (!handler)
        return 0;
    // The order is x, y, z, timestamp, narrowed to float for pushFloat. handleEventAcc, the
    // listener's counterpart, puts the event first and pushes its numbers without this cast.
    _stack->pushFloat(static_cast<float>(sample->x));
    _stack->pushFloat(static_cast<float>(sample->y));
    _stack->pushFloat(static_cast<float>(sample->z));
    _stack->pushFloat(static_cast<float>(sample->timestamp));
    return callHandler(handler, 4);
}

int LuaEngine::handleControlEvent(const engine::ObjectEventData* record) {
    if (!record || !record->nativeObject)
        return 0;
    const int* value = valueAs<const int*>(record->value);
    if (!value)
        return 0;
    // Copied before any script runs, so a handler that changes the sender's value cannot alter
    // which later bits are tested.
    const int mask = *value;
    int result = 0;
    // Bits 0 to 8 stand for nine handler kinds in a row from CONTROL_EVENT_0, whose enum values
    // must therefore stay consecutive. A mask of 5 has bits 0 and 2 set, so it tries
    // CONTROL_EVENT_0 and then the kind two after it.
    for (int bit = 0; bit <= 8; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        int kind = static_cast<int>(HandlerType::CONTROL_EVENT_0) + bit;
        // Looked up afresh for each bit, so a handler that an earlier one removed is not called.
        int handler = handlerOf(record->nativeObject, toHandlerType(kind));
        if (!handler)
            continue;
        // Pushed anew in each round because callHandler empties the stack. The function gets the
        // whole mask, not just the bit that chose it.
        _stack->pushObject(record->nativeObject, "cc.Ref");
        _stack->pushInt(mask);
        result = callHandler(handler, 2);
    }
    // When several handlers ran, the last one's result is returned; with none it stays 0.
    return result;
}

int LuaEngine::handleCommonEvent(const engine::CommonEventData* record) {
    if (!record || record->handler == 0)
        return 0;
    // An empty class name becomes "cc.Ref" here, because executeEvent replaces only a null one.
    const char* className = record->eventSourceClassName[0] ? record->eventSourceClassName : "cc.Ref";
    return executeEvent(record->handler, record->eventName, record->eventSource, className);
}

// ---- handleEvent ------------------------------------------------------------

int LuaEngine::handleEvent(HandlerType kind, const HandlerEventData* data) {
    // Every kind needs its object and a value.
    if (!data || !data->nativeObject || !hasValue(data->value))
        return 0;
    // From here the record goes on by reference, so the methods below need not test it or its
    // object again. They still check that the value has the type their kind expects.
    const HandlerEventData& record = *data;
    // Table view kinds that ask the script for an answer, such as TABLECELL_AT_INDEX, give 0 here;
    // they go through handleEventWithResults.
    switch (kind) {
        case HandlerType::SCROLLVIEW_SCROLL:
        case HandlerType::SCROLLVIEW_ZOOM:
        case HandlerType::TABLECELL_TOUCHED:
        case HandlerType::TABLECELL_HIGHLIGHT:
        case HandlerType::TABLECELL_UNHIGHLIGHT:
        case HandlerType::TABLECELL_WILL_RECYCLE:
            return handleTableViewEvent(kind, record);
        case HandlerType::ASSETSMANAGER_PROGRESS:
        case HandlerType::ASSETSMANAGER_SUCCESS:
        case HandlerType::ASSETSMANAGER_ERROR:
            return handleAssetsManagerEvent(kind, record);
        case HandlerType::ARMATURE_EVENT:
            return handleArmatureEvent(record);
        case HandlerType::EVENT_ACCELERATION:
            return handleEventAcc(record);
        case HandlerType::EVENT_CUSTOM:
            return handleEventCustom(record);
        case HandlerType::EVENT_KEYBOARD_PRESSED:
        case HandlerType::EVENT_KEYBOARD_RELEASED:
            return handleEventKeyboard(kind, record);
        case HandlerType::EVENT_TOUCH_BEGAN:
        case HandlerType::EVENT_TOUCH_MOVED:
        case HandlerType::EVENT_TOUCH_ENDED:
        case HandlerType::EVENT_TOUCH_CANCELLED:
            return handleEventTouch(kind, record);
        case HandlerType::EVENT_TOUCHES_BEGAN:
        case HandlerType::EVENT_TOUCHES_MOVED:
        case HandlerType::EVENT_TOUCHES_ENDED:
        case HandlerType::EVENT_TOUCHES_CANCELLED:
            return handleEventTouches(kind, record);
        case HandlerType::EVENT_MOUSE_DOWN:
        case HandlerType::EVENT_MOUSE_UP:
        case HandlerType::EVENT_MOUSE_MOVE:
        case HandlerType::EVENT_MOUSE_SCROLL:
            return handleEventMouse(kind, record);
        default:
            return 0;
    }
}

int LuaEngine::handleTableViewEvent(HandlerType kind, const HandlerEventData& record) {
    int handler = handlerOf(record.nativeObject, kind);
    if (!handler)
        return 0;
    Ref* view = record.nativeObject;
    // Scrolling and zooming concern the view alone, so the value's type is not looked at. The cell
    // kinds further down need a cell and call nothing without one.
    if (kind == HandlerType::SCROLLVIEW_SCROLL || kind == HandlerType::SCROLLVIEW_ZOOM) {
        _stack->pushObject(view, "cc.TableView");
        return _stack->executeFunctionByHandler(handler, 1);
    }
    const TableCellEventData* cellData = valueAs<const TableCellEventData*>(record.value);
    if (!cellData || !cellData->cell)
        return 0;
    _stack->pushObject(view, "cc.TableView");
    _stack->pushObject(cellData->cell, "cc.TableViewCell");
    return callHandler(handler, 2);
}

int LuaEngine::handleAssetsManagerEvent(HandlerType kind, const HandlerEventData& record) {
    int handler = handlerOf(record.nativeObject, kind);
    if (!handler)
        return 0;
    // Success has nothing to report, so its function gets no arguments and the value is ignored.
    // Progress and error pass on one int and are dropped if the record holds another type.
    if (kind == HandlerType::ASSETSMANAGER_SUCCESS)
        return _stack->executeFunctionByHandler(handler, 0);
    const int* value = valueAs<const int*>(record.value);
    if (!value)
        return 0;
    _stack->pushInt(*value);
    return _stack->executeFunctionByHandler(handler, 1);
}

int LuaEngine::handleArmatureEvent(const HandlerEventData& record) {
    const ArmatureEventData* event = valueAs<const ArmatureEventData*>(record.value);
    if (!event)
        return 0;
    int handler = handlerOf(record.nativeObject, HandlerType::ARMATURE_EVENT);
    if (!handler)
        return 0;
    // The variant holds one type at a time, so at most one of these three pointers is set. The
    // event type must agree with it: a frame event that carries movement data matches no branch
    // and calls nothing.
    const auto* movement = valueAs<const ArmatureMovementEventInfo*>(event->eventData);
    const auto* frame = valueAs<const ArmatureFrameEventInfo*>(event->eventData);
    const float* percent = valueAs<const float*>(event->eventData);
    if (event->eventType == ARMATURE_EVENT_MOVEMENT && movement) {
        _stack->pushObject(movement->armature, "ccs.Armature");
        _stack->pushInt(movement->movementType);
        _stack->pushString(movement->movementID.c_str());
        _stack->executeFunctionByHandler(handler, 3);
    } else if (event->eventType == ARMATURE_EVENT_FRAME && frame) {
        _stack->pushObject(frame->bone, "ccs.Bone");
        _stack->pushString(frame->frameEventName.c_str());
        _stack->pushInt(frame->originFrameIndex);
        _stack->pushInt(frame->currentFrameIndex);
        _stack->executeFunctionByHandler(handler, 4);
    } else if (event->eventType == ARMATURE_EVENT_LOAD_PROGRESS && percent) {
        _stack->pushFloat(*percent);
        _stack->executeFunctionByHandler(handler, 1);
    }
    // The branches share this clean-up. What the script returned is dropped, and the caller gets 0
    // whether or not a branch ran.
    _stack->clean();
    return 0;
}

int LuaEngine::handleEventAcc(const HandlerEventData& record) {
    const ListenerAccelerationData* sample = valueAs<const ListenerAccelerationData*>(record.value);
    if (!sample)
        return 0;
    int handler = handlerOf(record.nativeObject, HandlerType::EVENT_ACCELERATION);
    if (!handler)
        return 0;
    lua_State* L = _stack->getLuaState();
    // The event goes first and the four numbers follow, which makes the five arguments counted
    // below.
    _stack->pushObject(asEventRef(sample->event), "cc.Event");
    lua_pushnumber(L, sample->acceleration.x);
    lua_pushnumber(L, sample->acceleration.y);
    lua_pushnumber(L, sample->acceleration.z);
    lua_pushnumber(L, sample->acceleration.timestamp);
    return callHandler(handler, 5);
}

int LuaEngine::handleEventCustom(const HandlerEventData& record) {
    Ref* event = valueAs<Ref*>(record.value);
    if (!event)
        return 0;
    int handler = handlerOf(record.nativeObject, HandlerType::EVENT_CUSTOM);
    if (!handler)
        return 0;
    // The record holds the event as a plain Ref, so the class name has to be given here.
    _stack->pushObject(event, "cc.EventCustom");
    return callHandler(handler, 1);
}

int LuaEngine::handleEventKeyboard(HandlerType kind, const HandlerEventData& record) {
    const ListenerKeyboardData* key = valueAs<const ListenerKeyboardData*>(record.value);
    if (!key)
        return 0;
    int handler = handlerOf(record.nativeObject, kind);
    if (!handler)
        return 0;
    // The key code comes before the event, while the touch methods pass the event last after their
    // touch objects. Pressed and released events have the same arguments and differ only in the
    // kind used for the look-up.
    _stack->pushInt(key->keyCode);
    _stack->pushObject(asEventRef(key->event), "cc.Event");
    return callHandler(handler, 2);
}

int LuaEngine::handleEventTouch(HandlerType kind, const HandlerEventData& record) {
    const ListenerTouchData* touchData = valueAs<const ListenerTouchData*>(record.value);
    if (!touchData || !touchData->touch || !touchData->event)
        return 0;
    int handler = handlerOf(record.nativeObject, kind);
    if (!handler)
        return 0;
    // The kind is not passed on: began, moved, ended and cancelled are told apart by which handler
    // was filed.
    _stack->pushObject(touchData->touch, "cc.Touch");
    _stack->pushObject(asEventRef(touchData->event), "cc.Event");
    return callHandler(handler, 2);
}

int LuaEngine::handleEventTouches(HandlerType kind, const HandlerEventData& record) {
    const ListenerTouchesData* touchesData = valueAs<const ListenerTouchesData*>(record.value);
    if (!touchesData || !touchesData->event || touchesData->touches.empty())
        return 0;
    int handler = handlerOf(record.nativeObject, kind);
    if (!handler)
        return 0;
    lua_State* L = _stack->getLuaState();
    lua_newtable(L);
    // Null touches do not advance the index, so the table stays a list from 1 without holes. If
    // every touch is null, the function is still called, with an empty table.
    int index = 1;
    for (engine::Touch* touch : touchesData->touches) {
        if (!touch)
            continue;
        _stack->pushObject(touch, "cc.Touch");
        lua_rawseti(L, -2, index++);
    }
    // Pushed after the table is filled: the loop reaches the table at -2, just under the touch
    // being stored, and the table has to end up as the first argument.
    _stack->pushObject(asEventRef(touchesData->event), "cc.Event");
    return callHandler(handler, 2);
}

int LuaEngine::handleEventMouse(HandlerType kind, const HandlerEventData& record) {
    const ListenerMouseData* mouse = valueAs<const ListenerMouseData*>(record.value);
    if (!mouse || !mouse->event)
        return 0;
    int handler = handlerOf(record.nativeObject, kind);
    if (!handler)
        return 0;
    _stack->pushObject(asEventRef(mouse->event), "cc.Event");
    return callHandler(handler, 1);
}

// ---- handleEventWithResults ------------------------------------------------

int LuaEngine::handleEventWithResults(HandlerType kind, const HandlerEventData* data, int resultCount,
                                      const LuaStack::ResultReader& reader) {
    int askedResults;
    // The number of values asked of the script depends on the kind alone: two for a cell size, one
    // for a cell or a count. The caller's resultCount only has to be above zero.
    switch (kind) {
        case HandlerType::TABLECELL_SIZE_FOR_INDEX:
            askedResults = 2;
            break;
        case HandlerType::TABLECELL_AT_INDEX:
        case HandlerType::TABLEVIEW_CELL_COUNT:
            askedResults = 1;
            break;
        default:
            return 0;
    }
    if (!data || !data->nativeObject || !hasValue(data->value) || resultCount <= 0)
        return 0;
    // The value is a pointer to a pointer to the index, so both levels are tested before it is
    // read. A cell count needs no index, though its record must still hold some non-null value.
    TableViewIndex* const* index = valueAs<TableViewIndex* const*>(data->value);
    if (kind != HandlerType::TABLEVIEW_CELL_COUNT && (!index || !*index))
        return 0;
    int handler = handlerOf(data->nativeObject, kind);
    if (!handler)
        return 0;
    _stack->pushObject(data->nativeObject, "cc.TableView");
    int numArgs = 1;
    if (kind != HandlerType::TABLEVIEW_CELL_COUNT) {
        // The index is passed as it stands, with no shift to Lua's counting from 1: index 0
        // reaches the script as 0.
        lua_pushnumber(_stack->getLuaState(), **index);
        numArgs = 2;
    }
    return _stack->executeFunctionWithResults(handler, numArgs, askedResults, reader);
}
