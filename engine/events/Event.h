#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something the event dispatcher hands to listeners.
class Event : public Ref {
public:
    enum class Type {
        TOUCH,
        KEYBOARD,
        ACCELERATION,
        MOUSE,
        FOCUS,
        GAME_CONTROLLER,
        CUSTOM,
    };

    Type getType() const { return _type; }
    // Listeners after the current one do not hear this event.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the scene-graph listener being called; null for
    // fixed-priority listeners.
    Node* getCurrentTarget() { return _currentTarget; }

protected:
    explicit Event(Type type) : _type(type) {}

    void setCurrentTarget(Node* target) { _currentTarget = target; }

    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;

    friend class EventDispatcher;
};

} // namespace engine
