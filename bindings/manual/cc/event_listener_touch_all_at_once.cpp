// cc.EventListenerTouchAllAtOnce: create, registerScriptHandler and clone,
// with the four multi-touch handler kinds.

#include <vector>

#include "bindings/manual/cc/listener_script_handlers.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "lua_engine_cc_auto.h"

namespace {

using engine::EventListenerTouchAllAtOnce;
using listener_script::HandlerType;

// Connects the four multi-touch phases to script functions. The shared listener_script functions
// do the work of create, register and clone, guided by the constant record below; this code
// supplies the kinds and the hook that puts a callback into the member for a kind. At an event the
// callback bundles all the touches with the event and delivers them in one call, not one call per
// touch.
bool installTouchAllAtOnceCallable(EventListenerTouchAllAtOnce* listener, HandlerType kind) {
    auto callable = [listener, kind](const std::vector<engine::Touch*>& touches, engine::Event* event) {
        // Lives only for the duration of deliver, as do the touches passed in by reference.
        ListenerTouchesData data{touches, event};
        listener_script::deliver(listener, kind, &data);
    };
    // One callback suits all four members, because they share a signature and the kind is
    // captured.
    switch (kind) {
        case HandlerType::EVENT_TOUCHES_BEGAN:
            listener->onTouchesBegan = callable;
            return true;
        case HandlerType::EVENT_TOUCHES_MOVED:
            listener->onTouchesMoved = callable;
            return true;
        case HandlerType::EVENT_TOUCHES_ENDED:
            listener->onTouchesEnded = callable;
            return true;
        case HandlerType::EVENT_TOUCHES_CANCELLED:
            listener->onTouchesCancelled = callable;
            return true;
        default:
            return false;
    }
}

// Has to agree with the cases of the switch above.
constexpr HandlerType kTouchAllAtOnceKinds[] = {HandlerType::EVENT_TOUCHES_BEGAN, HandlerType::EVENT_TOUCHES_MOVED,
                                                HandlerType::EVENT_TOUCHES_ENDED, HandlerType::EVENT_TOUCHES_CANCELLED};

// The trailing null stands where a class with extra state names its copy function.
const listener_script::ListenerScript<EventListenerTouchAllAtOnce> kTouchAllAtOnceScript{
    "cc.EventListenerTouchAllAtOnce:create",
    "cc.EventListenerTouchAllAtOnce:registerScriptHandler",
    "cc.EventListenerTouchAllAtOnce:clone",
    kTouchAllAtOnceKinds,
    sizeof(kTouchAllAtOnceKinds) / sizeof(kTouchAllAtOnceKinds[0]),
    installTouchAllAtOnceCallable,
    nullptr,
};

} // namespace

int lua_manual_EventListenerTouchAllAtOnce_create(lua_State* L) {
    return listener_script::create(L, kTouchAllAtOnceScript);
}

int lua_manual_EventListenerTouchAllAtOnce_registerScriptHandler(lua_State* L) {
    return listener_script::registerHandler(L, kTouchAllAtOnceScript);
}

int lua_manual_EventListenerTouchAllAtOnce_clone(lua_State* L) {
    return listener_script::clone(L, kTouchAllAtOnceScript);
}
