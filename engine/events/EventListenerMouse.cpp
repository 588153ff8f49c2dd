/*
 * Routes each mouse event to the callback for its type: down, up, move or scroll. init() hands the
 * base class one handler that switches on the event type and skips a callback that is not set. The
 * callbacks are members read at dispatch time, so they can change between events.
 */
#include "engine/events/EventListenerMouse.h"

namespace engine {

const EventListener::ListenerID EventListenerMouse::LISTENER_ID = "__mouse";

EventListenerMouse* EventListenerMouse::create() {
    auto* listener = new EventListenerMouse();
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerMouse::init() {
    // The handler captures this, so it must not outlive the listener.
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) {
        auto* mouseEvent = static_cast<EventMouse*>(event);
        switch (mouseEvent->getMouseEventType()) {
            case EventMouse::MouseEventType::MOUSE_DOWN:
                if (onMouseDown)
                    onMouseDown(mouseEvent);
                break;
            case EventMouse::MouseEventType::MOUSE_UP:
                if (onMouseUp)
                    onMouseUp(mouseEvent);
                break;
            case EventMouse::MouseEventType::MOUSE_MOVE:
                if (onMouseMove)
                    onMouseMove(mouseEvent);
                break;
            case EventMouse::MouseEventType::MOUSE_SCROLL:
                if (onMouseScroll)
                    onMouseScroll(mouseEvent);
                break;
            case EventMouse::MouseEventType::MOUSE_NONE:
                break;
        }
    });
}

// Copies the four callbacks into a listener from create(), whose handler captures the copy;
// copying the handler itself would keep calling the original's callbacks.
EventListenerMouse* EventListenerMouse::clone() {
    EventListenerMouse* copy = create();
    if (!copy)
        return nullptr;
    copy->onMouseDown = onMouseDown;
    copy->onMouseUp = onMouseUp;
    copy->onMouseMove = onMouseMove;
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

} // namespace engine
