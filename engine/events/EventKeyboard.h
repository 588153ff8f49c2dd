#pragma once

#include "engine/events/Event.h"

namespace engine {

// A key going down or up. Key codes cross to scripts as plain numbers; the
// back key is 7 and the menu key 18.
class EventKeyboard : public Event {
public:
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_SCROLL_LOCK = 2,
        KEY_PRINT = 3,
        KEY_SYSREQ = 4,
        KEY_BREAK = 5,
        KEY_ESCAPE = 6,
        KEY_BACK = 7,
        KEY_BACKSPACE = 8,
        KEY_TAB = 9,
        KEY_BACK_TAB = 10,
        KEY_RETURN = 11,
        KEY_CAPS_LOCK = 12,
        KEY_SHIFT = 13,
        KEY_CTRL = 15,
        KEY_ALT = 17,
        KEY_MENU = 18,
        KEY_LEFT_ARROW = 26,
        KEY_RIGHT_ARROW = 27,
        KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29,
        KEY_SPACE = 59,
        KEY_0 = 76,
        KEY_A = 124,
        KEY_ENTER = 164,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed) : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

} // namespace engine
