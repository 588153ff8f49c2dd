/*
 * Turns focus events into calls of one callback that takes the widget losing focus and the widget
 * gaining it. init() registers a handler that reads onFocusChanged when an event arrives, so the
 * callback can be set after create().
 */
#include "engine/events/EventListenerFocus.h"

namespace engine {

const EventListener::ListenerID EventListenerFocus::LISTENER_ID = "__focus";

EventListenerFocus* EventListenerFocus::create() {
    auto* listener = new EventListenerFocus();
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerFocus::init() {
    return EventListener::init(Type::FOCUS, LISTENER_ID, [this](Event* event) {
        auto* focusEvent = static_cast<EventFocus*>(event);
        if (onFocusChanged)
            onFocusChanged(focusEvent->getWidgetLoseFocus(), focusEvent->getWidgetGetFocus());
    });
}

EventListenerFocus* EventListenerFocus::clone() {
    // Going through create() gives the copy a handler bound to itself rather than to the original.
    EventListenerFocus* copy = create();
    if (copy)
        copy->onFocusChanged = onFocusChanged;
    return copy;
}

} // namespace engine
