#pragma once

#include "engine/events/Event.h"
#include "engine/events/PointerPoints.h"

namespace engine {

// A mouse button, movement or wheel event; the cursor is kept as the window
// gives it.
class EventMouse : public Event, public PointerPoints {
public:
    enum class MouseEventType {
        MOUSE_NONE,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_MOVE,
        MOUSE_SCROLL,
    };

    explicit EventMouse(MouseEventType mouseEventCode) : Event(Type::MOUSE), _mouseEventType(mouseEventCode) {}

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    void setScrollData(float scrollX, float scrollY) {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    // The cursor as the window reports it; the first one is also the start.
    void setCursorPosition(float x, float y) { movePointTo(x, y); }
    float getCursorX() const { return _point.x; }
    float getCursorY() const { return _point.y; }

    void setMouseButton(int button) { _mouseButton = button; }
    int getMouseButton() const { return _mouseButton; }

private:
    MouseEventType _mouseEventType;
    int _mouseButton = -1;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
};

} // namespace engine
