/*
 * Resets a listener to unregistered, enabled and paused; the dispatcher sets the paused flag anew
 * on adding it.
 */
#include "engine/events/EventListener.h"

namespace engine {

bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback) {
    _type = type;
    _listenerID = listenerID;
    _onEvent = callback;
    _isRegistered = false;
    _paused = true;
    _isEnabled = true;
    return true;
}

} // namespace engine
