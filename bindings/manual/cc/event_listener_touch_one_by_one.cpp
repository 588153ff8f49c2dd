// cc.EventListenerTouchOneByOne: create, registerScriptHandler and clone,
// with the four single-touch handler kinds; a copy swallows touches as its
// source does.

#include "bindings/manual/cc/listener_script_handlers.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "lua_engine_cc_auto.h"

namespace {

using engine::EventListenerTouchOneByOne;
using listener_script::HandlerType;

// Connects the four phases of a single touch to script functions through the shared
// listener_script functions and the constant record below. The install hook makes a callback that
// delivers the touch with its event, and only for the began phase does the script's answer go back
// to the engine. This class also has state besides its handlers, the swallow setting, so its
// record names a copy function for clone.
bool installTouchOneByOneCallable(EventListenerTouchOneByOne* listener, HandlerType kind) {
    auto callable = [listener, kind](engine::Touch* touch, engine::Event* event) {
        ListenerTouchData data{touch, event};
        // Any nonzero result counts as true, which is what onTouchBegan returns to the engine.
        return listener_script::deliver(listener, kind, &data) != 0;
    };
    // Wraps the same callback and drops its result for the phases that return nothing.
    auto voidCallable = [callable](engine::Touch* touch, engine::Event* event) { callable(touch, event); };
    switch (kind) {
        case HandlerType::EVENT_TOUCH_BEGAN:
            listener->onTouchBegan = callable;
            return true;
        case HandlerType::EVENT_TOUCH_MOVED:
            listener->onTouchMoved = voidCallable;
            return true;
        case HandlerType::EVENT_TOUCH_ENDED:
            listener->onTouchEnded = voidCallable;
            return true;
        case HandlerType::EVENT_TOUCH_CANCELLED:
            listener->onTouchCancelled = voidCallable;
            return true;
        default:
            return false;
    }
}

// The setting belongs to the listener and not to a handler, so copying handlers alone would lose
// it.
void copyTouchSwallowing(EventListenerTouchOneByOne* source, EventListenerTouchOneByOne* copy) {
    copy->setSwallowTouches(source->isSwallowTouches());
}

// Keep in step with the switch in the install hook.
constexpr HandlerType kTouchOneByOneKinds[] = {HandlerType::EVENT_TOUCH_BEGAN, HandlerType::EVENT_TOUCH_MOVED,
                                               HandlerType::EVENT_TOUCH_ENDED, HandlerType::EVENT_TOUCH_CANCELLED};

const listener_script::ListenerScript<EventListenerTouchOneByOne> kTouchOneByOneScript{
    "cc.EventListenerTouchOneByOne:create",
    "cc.EventListenerTouchOneByOne:registerScriptHandler",
    "cc.EventListenerTouchOneByOne:clone",
    kTouchOneByOneKinds,
    sizeof(kTouchOneByOneKinds) / sizeof(kTouchOneByOneKinds[0]),
    installTouchOneByOneCallable,
    copyTouchSwallowing,
};

} // namespace

int lua_manual_EventListenerTouchOneByOne_create(lua_State* L) {
    return listener_script::create(L, kTouchOneByOneScript);
}

int lua_manual_EventListenerTouchOneByOne_registerScriptHandler(lua_State* L) {
    return listener_script::registerHandler(L, kTouchOneByOneScript);
}

int lua_manual_EventListenerTouchOneByOne_clone(lua_State* L) {
    return listener_script::clone(L, kTouchOneByOneScript);
}
