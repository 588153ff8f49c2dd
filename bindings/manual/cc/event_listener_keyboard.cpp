// cc.EventListenerKeyboard: create, registerScriptHandler and clone, with the
// pressed and released handler kinds.

#include "bindings/manual/cc/listener_script_handlers.h"
#include "engine/events/EventListenerKeyboard.h"
#include "lua_engine_cc_auto.h"

namespace {

using engine::EventListenerKeyboard;
using listener_script::HandlerType;

// Connects key presses and releases to script functions through the shared listener_script
// functions, which take the facts of this class from one constant record. The install function is
// that record's hook: it builds a callback that passes on the key code and event, stores it in the
// member for the given kind, and answers false for a foreign kind. The three script functions only
// forward to the shared ones with the record.
bool installKeyboardCallable(EventListenerKeyboard* listener, HandlerType kind) {
    auto callable = [listener, kind](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        ListenerKeyboardData data{static_cast<int>(code), event};
        listener_script::deliver(listener, kind, &data);
    };
    switch (kind) {
        case HandlerType::EVENT_KEYBOARD_PRESSED:
            listener->onKeyPressed = callable;
            return true;
        case HandlerType::EVENT_KEYBOARD_RELEASED:
            listener->onKeyReleased = callable;
            return true;
        default:
            return false;
    }
}

// Must list the same kinds as the switch above.
constexpr HandlerType kKeyboardKinds[] = {HandlerType::EVENT_KEYBOARD_PRESSED, HandlerType::EVENT_KEYBOARD_RELEASED};

// The last field is null because no further state is copied here.
const listener_script::ListenerScript<EventListenerKeyboard> kKeyboardScript{
    "cc.EventListenerKeyboard:create",
    "cc.EventListenerKeyboard:registerScriptHandler",
    "cc.EventListenerKeyboard:clone",
    kKeyboardKinds,
    sizeof(kKeyboardKinds) / sizeof(kKeyboardKinds[0]),
    installKeyboardCallable,
    nullptr,
};

} // namespace

int lua_manual_EventListenerKeyboard_create(lua_State* L) { return listener_script::create(L, kKeyboardScript); }

int lua_manual_EventListenerKeyboard_registerScriptHandler(lua_State* L) {
    return listener_script::registerHandler(L, kKeyboardScript);
}

int lua_manual_EventListenerKeyboard_clone(lua_State* L) { return listener_script::clone(L, kKeyboardScript); }
