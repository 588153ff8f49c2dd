#pragma once

#include <string>

#include "engine/events/Event.h"

namespace engine {

// An event known by its name; listeners of that name hear it.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

    const std::string& getEventName() const { return _eventName; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

protected:
    void* _userData = nullptr;
    std::string _eventName;
};

} // namespace engine
