/*
 * Uses the event name as the listener id, so the dispatcher finds these listeners by name with no
 * extra lookup.
 */
#include "engine/events/EventListenerCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    auto* listener = new EventListenerCustom();
    if (!listener->init(eventName, callback)) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerCustom::init(const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    _onCustomEvent = callback;
    // The cast relies on only custom events being dispatched under this name.
    return EventListener::init(Type::CUSTOM, eventName, [this](Event* event) {
        if (_onCustomEvent)
            _onCustomEvent(static_cast<EventCustom*>(event));
    });
}

// Goes through create because the stored lambda captures this; a copied one would call the
// original's callback.
EventListenerCustom* EventListenerCustom::clone() { return create(_listenerID, _onCustomEvent); }

} // namespace engine
