/*
 * Declares the listener for focus changes, which counts as available once onFocusChanged is set;
 * clone() copies that callback.
 */
#pragma once

#include <functional>

#include "engine/events/EventFocus.h"
#include "engine/events/EventListener.h"

namespace engine {

class EventListenerFocus : public EventListener {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerFocus* create();

    bool checkAvailable() override { return static_cast<bool>(onFocusChanged); }
    EventListenerFocus* clone() override;

    // The widget losing focus comes first, the one gaining it second.
    std::function<void(ui::Widget*, ui::Widget*)> onFocusChanged;

protected:
    EventListenerFocus() = default;
    bool init();
};

} // namespace engine
