/*
 * Splits keyboard events between a pressed and a released callback. The handler that init()
 * registers looks the callbacks up at each event, so they may be assigned or replaced after
 * create().
 */
#include "engine/events/EventListenerKeyboard.h"

namespace engine {

const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "__keyboard";

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    if (!listener->init()) {
        delete listener;
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

bool EventListenerKeyboard::init() {
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) {
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        if (keyEvent->isPressed()) {
            if (onKeyPressed)
                onKeyPressed(keyEvent->getKeyCode(), event);
        } else if (onKeyReleased) {
            // A press without a press callback ends in the branch above and never reaches this
            // one.
            onKeyReleased(keyEvent->getKeyCode(), event);
        }
    });
}

// One callback is enough, since the handler tests each before calling it.
bool EventListenerKeyboard::checkAvailable() { return onKeyPressed || onKeyReleased; }

EventListenerKeyboard* EventListenerKeyboard::clone() {
    EventListenerKeyboard* copy = create();
    if (!copy)
        return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

} // namespace engine
