// cc.EventListenerAcceleration:create(handler): the one handler is given to
// create and filed under the listener.

#include "bindings/manual/cc/listener_script_handlers.h"
#include "engine/events/EventListenerAcceleration.h"
#include "lua_engine_cc_auto.h"

namespace {

using listener_script::HandlerType;

// Builds an acceleration listener whose one script function is fixed at creation. The create
// binding turns the function into a handler id, makes the listener and files the id under it. The
// listener's callback holds no id: on each sample it passes the listener and the event kind to
// deliver. It is set after creation because it captures the listener's own pointer.
engine::EventListenerAcceleration* createAccelerationListener() {
    engine::EventListenerAcceleration* listener = engine::EventListenerAcceleration::create(nullptr);
    if (!listener)
        return nullptr;
    listener->onAccelerationEvent = [listener](engine::Acceleration* sample, engine::Event* event) {
        // A local record, valid only until deliver returns.
        ListenerAccelerationData data{*sample, event};
        listener_script::deliver(listener, HandlerType::EVENT_ACCELERATION, &data);
    };
    return listener;
}

} // namespace

int lua_manual_EventListenerAcceleration_create(lua_State* L) {
    constexpr const char* label = "cc.EventListenerAcceleration:create";
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    const int handler = toluafix_ref_function(L, 2, 0);
    engine::EventListenerAcceleration* listener = createAccelerationListener();
    // Without a listener there is nothing to file the id under, so it is released.
    if (listener)
        ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, HandlerType::EVENT_ACCELERATION);
    else
        listener_script::releaseHandler(handler);
    object_to_luaval<engine::EventListenerAcceleration>(L, "cc.EventListenerAcceleration", listener);
    return 1;
}
