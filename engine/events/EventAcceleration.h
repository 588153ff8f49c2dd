/*
 * Wraps an accelerometer reading as an event, keeping its own copy so that the caller's sample
 * need not outlive it.
 */
#pragma once

#include "engine/base/Types.h"
#include "engine/events/Event.h"

namespace engine {

// One accelerometer sample.
class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}

    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

} // namespace engine
