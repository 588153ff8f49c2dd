/*
 * Adapts the general event callback to one that takes an acceleration sample, so the dispatcher
 * needs no knowledge of it.
 */
#include "engine/events/EventListenerAcceleration.h"

#include "engine/events/EventAcceleration.h"

namespace engine {

const EventListener::ListenerID EventListenerAcceleration::LISTENER_ID = "__acceleration";

EventListenerAcceleration*
EventListenerAcceleration::create(const std::function<void(Acceleration*, Event*)>& callback) {
    auto* listener = new EventListenerAcceleration();
    if (!listener->init(callback)) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback) {
    onAccelerationEvent = callback;
    // Reads the member at call time, so replacing onAccelerationEvent later takes effect without
    // registering again.
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, [this](Event* event) {
        auto* accEvent = static_cast<EventAcceleration*>(event);
        // Copied because the callback gets a non-const pointer; its changes don't reach the event
        // or later listeners.
        Acceleration sample = accEvent->getAcceleration();
        if (onAccelerationEvent)
            onAccelerationEvent(&sample, event);
    });
}

EventListenerAcceleration* EventListenerAcceleration::clone() { return create(onAccelerationEvent); }

} // namespace engine
