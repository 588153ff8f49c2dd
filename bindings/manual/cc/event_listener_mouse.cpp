// cc.EventListenerMouse: create, registerScriptHandler and clone, with the
// down, up, move and scroll handler kinds.

#include "bindings/manual/cc/listener_script_handlers.h"
#include "engine/events/EventListenerMouse.h"
#include "lua_engine_cc_auto.h"

namespace {

using engine::EventListenerMouse;
using listener_script::HandlerType;

// Connects the four mouse events to script functions by describing the listener class in one
// constant record and leaving create, register and clone to the shared listener_script functions.
// The install hook makes one callback that remembers the listener and kind, and the switch decides
// which member receives it. The callback carries no handler id, only what deliver needs to find
// the function.
bool installMouseCallable(EventListenerMouse* listener, HandlerType kind) {
    auto callable = [listener, kind](engine::EventMouse* event) {
        ListenerMouseData data{event};
        listener_script::deliver(listener, kind, &data);
    };
    switch (kind) {
        case HandlerType::EVENT_MOUSE_DOWN:
            listener->onMouseDown = callable;
            return true;
        case HandlerType::EVENT_MOUSE_UP:
            listener->onMouseUp = callable;
            return true;
        case HandlerType::EVENT_MOUSE_MOVE:
            listener->onMouseMove = callable;
            return true;
        case HandlerType::EVENT_MOUSE_SCROLL:
            listener->onMouseScroll = callable;
            return true;
        default:
            return false;
    }
}

// A new mouse kind needs an entry here and a case in installMouseCallable.
constexpr HandlerType kMouseKinds[] = {HandlerType::EVENT_MOUSE_DOWN, HandlerType::EVENT_MOUSE_MOVE,
                                       HandlerType::EVENT_MOUSE_SCROLL, HandlerType::EVENT_MOUSE_UP};

// The count is computed from the array, so it follows when a kind is added. The null last field
// means that clone has nothing else to copy.
const listener_script::ListenerScript<EventListenerMouse> kMouseScript{
    "cc.EventListenerMouse:create",
    "cc.EventListenerMouse:registerScriptHandler",
    "cc.EventListenerMouse:clone",
    kMouseKinds,
    sizeof(kMouseKinds) / sizeof(kMouseKinds[0]),
    installMouseCallable,
    nullptr,
};

} // namespace

int lua_manual_EventListenerMouse_create(lua_State* L) { return listener_script::create(L, kMouseScript); }

int lua_manual_EventListenerMouse_registerScriptHandler(lua_State* L) {
    return listener_script::registerHandler(L, kMouseScript);
}

int lua_manual_EventListenerMouse_clone(lua_State* L) { return listener_script::clone(L, kMouseScript); }
