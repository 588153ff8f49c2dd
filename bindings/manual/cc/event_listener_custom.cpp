// cc.EventListenerCustom:create(eventName, handler): the one handler is given
// to create and filed under the listener.

#include <string>

#include "bindings/manual/cc/listener_script_handlers.h"
#include "engine/events/EventListenerCustom.h"
#include "lua_engine_cc_auto.h"

namespace {

using listener_script::HandlerType;

// Builds a listener for a named event whose one script function is fixed at creation. The
// function's handler id is filed under the listener, and the callback passes only the listener,
// the kind and the event to deliver. The callback captures the listener, so it can be set only
// once that exists.
engine::EventListenerCustom* createCustomListener(const std::string& eventName) {
    engine::EventListenerCustom* listener = engine::EventListenerCustom::create(eventName, nullptr);
    if (!listener)
        return nullptr;
    listener->setCallback([listener](engine::EventCustom* event) {
        // The event is handed over as its Ref base, so the receiver must expect a Ref.
        listener_script::deliver(listener, HandlerType::EVENT_CUSTOM, static_cast<engine::Ref*>(event));
    });
    return listener;
}

} // namespace

int lua_manual_EventListenerCustom_create(lua_State* L) {
    constexpr const char* label = "cc.EventListenerCustom:create";
    const int argc = manual_argc(L);
    if (argc != 2)
        return manual_wrong_count(L, label, argc, 2);
    // A name that is not a string, a number included, becomes the empty string.
    const std::string eventName = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    const int handler = toluafix_ref_function(L, 3, 0);
    engine::EventListenerCustom* listener = createCustomListener(eventName);
    // An id with no listener to belong to is released.
    if (listener)
        ScriptHandlerMgr::getInstance()->addObjectHandler(listener, handler, HandlerType::EVENT_CUSTOM);
    else
        listener_script::releaseHandler(handler);
    object_to_luaval<engine::EventListenerCustom>(L, "cc.EventListenerCustom", listener);
    return 1;
}
