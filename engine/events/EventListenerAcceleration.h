/*
 * Declares a listener for accelerometer samples whose callback is a public field: it may be
 * replaced after creation, but the dispatcher refuses to add the listener through its general
 * methods while it is empty.
 */
#pragma once

#include <functional>

#include "engine/base/Types.h"
#include "engine/events/EventListener.h"

namespace engine {

class EventListenerAcceleration : public EventListener {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);

    bool checkAvailable() override { return static_cast<bool>(onAccelerationEvent); }
    EventListenerAcceleration* clone() override;

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

protected:
    EventListenerAcceleration() = default;
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
};

} // namespace engine
