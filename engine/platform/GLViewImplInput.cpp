// Window input: the left mouse button is touch 0 through the view's touch
// entry; every button, movement and wheel turn is also a mouse event, and
// keys are keyboard events. Typed characters, Backspace and Enter also go to
// the input that holds the keyboard.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <unordered_map>

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventMouse.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/TextInput.h"

namespace engine {

namespace {

// The begin, move and end of a left-button press must all pass this same id, because the touch
// entry finds a running touch by its id.
constexpr intptr_t kMouseTouchId = 0;

// Gives the view stored by installInputCallbacks, or null when the window has no user pointer,
// which is why the callbacks test the result.
GLViewImpl* viewOf(GLFWwindow* window) { return static_cast<GLViewImpl*>(glfwGetWindowUserPointer(window)); }

// Callers pass events from their own stack, so the pointer is good only until this call returns.
// Without a dispatcher the event is dropped.
void dispatch(Event* event) {
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(event);
}

// GLFW keys that have a key code: the keys of a desktop keyboard. The
// number-pad digits and point give the characters they type; both Super
// keys are the hyper key.
EventKeyboard::KeyCode keyCodeFor(int key) {
    using K = EventKeyboard::KeyCode;
    // Maps a run of keys by distance from its first key: GLFW_KEY_C is 2 past GLFW_KEY_A, so it
    // becomes KEY_A + 2. This holds only while the engine's codes for the run are consecutive and
    // in the same order as GLFW's.
    auto offset = [](K first, int steps) { return static_cast<K>(static_cast<int>(first) + steps); };
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
        return offset(K::KEY_A, key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9)
        return offset(K::KEY_0, key - GLFW_KEY_0);
    // Number-pad 7 becomes KEY_0 + 7, the same code as the 7 in the top row, so listeners cannot
    // tell the two apart.
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9)
        return offset(K::KEY_0, key - GLFW_KEY_KP_0);
    // Function keys past F12 miss this range and the table below, and end as KEY_NONE.
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12)
        return offset(K::KEY_F1, key - GLFW_KEY_F1);
    // Built once, on the first key outside the ranges above; later calls only look it up.
    static const std::unordered_map<int, K> others = {
        {GLFW_KEY_SPACE, K::KEY_SPACE},
        {GLFW_KEY_APOSTROPHE, K::KEY_APOSTROPHE},
        {GLFW_KEY_COMMA, K::KEY_COMMA},
        {GLFW_KEY_MINUS, K::KEY_MINUS},
        {GLFW_KEY_PERIOD, K::KEY_PERIOD},
        {GLFW_KEY_SLASH, K::KEY_SLASH},
        {GLFW_KEY_SEMICOLON, K::KEY_SEMICOLON},
        {GLFW_KEY_EQUAL, K::KEY_EQUAL},
        {GLFW_KEY_LEFT_BRACKET, K::KEY_LEFT_BRACKET},
        {GLFW_KEY_BACKSLASH, K::KEY_BACK_SLASH},
        {GLFW_KEY_RIGHT_BRACKET, K::KEY_RIGHT_BRACKET},
        {GLFW_KEY_GRAVE_ACCENT, K::KEY_GRAVE},
        {GLFW_KEY_ESCAPE, K::KEY_ESCAPE},
        {GLFW_KEY_ENTER, K::KEY_ENTER},
        {GLFW_KEY_TAB, K::KEY_TAB},
        {GLFW_KEY_BACKSPACE, K::KEY_BACKSPACE},
        {GLFW_KEY_INSERT, K::KEY_INSERT},
        {GLFW_KEY_DELETE, K::KEY_DELETE},
        {GLFW_KEY_RIGHT, K::KEY_RIGHT_ARROW},
        {GLFW_KEY_LEFT, K::KEY_LEFT_ARROW},
        {GLFW_KEY_DOWN, K::KEY_DOWN_ARROW},
        {GLFW_KEY_UP, K::KEY_UP_ARROW},
        {GLFW_KEY_PAGE_UP, K::KEY_PG_UP},
        {GLFW_KEY_PAGE_DOWN, K::KEY_PG_DOWN},
        {GLFW_KEY_HOME, K::KEY_HOME},
        {GLFW_KEY_END, K::KEY_END},
        {GLFW_KEY_CAPS_LOCK, K::KEY_CAPS_LOCK},
        {GLFW_KEY_SCROLL_LOCK, K::KEY_SCROLL_LOCK},
        {GLFW_KEY_NUM_LOCK, K::KEY_NUM_LOCK},
        {GLFW_KEY_PRINT_SCREEN, K::KEY_PRINT},
        {GLFW_KEY_PAUSE, K::KEY_PAUSE},
        {GLFW_KEY_KP_DECIMAL, K::KEY_PERIOD},
        {GLFW_KEY_KP_DIVIDE, K::KEY_KP_DIVIDE},
        {GLFW_KEY_KP_MULTIPLY, K::KEY_KP_MULTIPLY},
        {GLFW_KEY_KP_SUBTRACT, K::KEY_KP_MINUS},
        {GLFW_KEY_KP_ADD, K::KEY_KP_PLUS},
        {GLFW_KEY_KP_ENTER, K::KEY_KP_ENTER},
        {GLFW_KEY_KP_EQUAL, K::KEY_EQUAL},
        {GLFW_KEY_LEFT_SHIFT, K::KEY_LEFT_SHIFT},
        {GLFW_KEY_RIGHT_SHIFT, K::KEY_RIGHT_SHIFT},
        {GLFW_KEY_LEFT_CONTROL, K::KEY_LEFT_CTRL},
        {GLFW_KEY_RIGHT_CONTROL, K::KEY_RIGHT_CTRL},
        {GLFW_KEY_LEFT_ALT, K::KEY_LEFT_ALT},
        {GLFW_KEY_RIGHT_ALT, K::KEY_RIGHT_ALT},
        {GLFW_KEY_LEFT_SUPER, K::KEY_HYPER},
        {GLFW_KEY_RIGHT_SUPER, K::KEY_HYPER},
        {GLFW_KEY_MENU, K::KEY_MENU},
    };
    // A key without an entry, GLFW_KEY_UNKNOWN included, gives KEY_NONE instead of failing.
    const auto found = others.find(key);
    return found == others.end() ? K::KEY_NONE : found->second;
}

} // namespace

// Needs a window that already exists. GLFW takes plain function pointers, so the lambdas capture
// nothing and reach the view through the window's user pointer.
void GLViewImpl::installInputCallbacks() {
    glfwSetWindowUserPointer(_window, this);
    // Mouse buttons report only press and release, so comparing with GLFW_PRESS is enough to tell
    // them apart.
    glfwSetMouseButtonCallback(_window, [](GLFWwindow* window, int button, int action, int) {
        if (GLViewImpl* view = viewOf(window))
            view->onMouseButton(button, action == GLFW_PRESS);
    });
    glfwSetCursorPosCallback(_window, [](GLFWwindow* window, double x, double y) {
        if (GLViewImpl* view = viewOf(window))
            view->onCursorMoved(x, y);
    });
    glfwSetScrollCallback(_window, [](GLFWwindow* window, double x, double y) {
        if (GLViewImpl* view = viewOf(window))
            view->onScroll(x, y);
    });
    // One key action can feed two paths: editing for the input that holds the keyboard, then a
    // keyboard event for listeners.
    glfwSetKeyCallback(_window, [](GLFWwindow* window, int key, int, int action, int) {
        GLViewImpl* view = viewOf(window);
        if (!view)
            return;
        // Editing runs first, so listeners of the keyboard event see the holder as the edit left
        // it.
        view->onEditingKey(key, action);
        // Auto-repeat stops here: a held key gives listeners one press and one release, while
        // onEditingKey above has already had the repeats.
        if (action != GLFW_REPEAT)
            view->onKey(key, action == GLFW_PRESS);
    });
    // Characters arrive with keyboard layout and modifiers applied, so typed text comes from here
    // and not from key codes.
    glfwSetCharCallback(_window, [](GLFWwindow* window, unsigned int codePoint) {
        if (GLViewImpl* view = viewOf(window))
            view->onCharacter(codePoint);
    });
}

void GLViewImpl::onCharacter(unsigned int codePoint) { TextInput::getInstance()->insertCodePoint(codePoint); }

void GLViewImpl::onEditingKey(int glfwKey, int glfwAction) {
    TextInput* input = TextInput::getInstance();
    // After this test the action is a press or a repeat, and there is a holder to receive it.
    if (!input->getHolder() || glfwAction == GLFW_RELEASE)
        return;
    // Backspace takes both, so holding it keeps deleting. Enter tests for a press again, so
    // holding it enters once.
    if (glfwKey == GLFW_KEY_BACKSPACE)
        input->deleteBackward();
    else if ((glfwKey == GLFW_KEY_ENTER || glfwKey == GLFW_KEY_KP_ENTER) && glfwAction == GLFW_PRESS)
        input->enter();
}

// GLFW gives no position with a button, so the last one stored by onCursorMoved is used. The left
// button produces its touch first and its mouse event second; other buttons produce the mouse
// event alone.
void GLViewImpl::onMouseButton(int button, bool pressed) {
    const float x = static_cast<float>(_cursorX), y = static_cast<float>(_cursorY);
    // Acts only on a change of state, so touch begins and ends stay paired. A second press without
    // a release between them starts no new touch, but still sends a mouse event.
    if (button == GLFW_MOUSE_BUTTON_LEFT && pressed != _leftButtonDown) {
        _leftButtonDown = pressed;
        const intptr_t id = kMouseTouchId;
        if (pressed)
            handleTouchesBegin(1, &id, &x, &y);
        else
            handleTouchesEnd(1, &id, &x, &y);
    }
    EventMouse event(pressed ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP);
    // The touch entry converts window pixels itself, so it is given the raw position; the mouse
    // event needs the conversion made here.
    const Vec2 point = frameToViewPoint(x, y);
    event.setCursorPosition(point.x, point.y);
    event.setMouseButton(button);
    dispatch(&event);
}

// The position is stored before anything is dispatched, so later button and wheel events, which
// carry none, report where the cursor is now.
void GLViewImpl::onCursorMoved(double x, double y) {
    _cursorX = x;
    _cursorY = y;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Movement is a touch move only during a left-button drag; otherwise it is a mouse event
    // alone.
    if (_leftButtonDown) {
        const intptr_t id = kMouseTouchId;
        handleTouchesMove(1, &id, &fx, &fy);
    }
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    const Vec2 point = frameToViewPoint(fx, fy);
    event.setCursorPosition(point.x, point.y);
    dispatch(&event);
}

void GLViewImpl::onScroll(double x, double y) {
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    // The wheel callback's x and y are scroll amounts, not a place, so the place comes from the
    // last cursor movement. A turn of y = 1 is reported as -1.
    const Vec2 point = frameToViewPoint(static_cast<float>(_cursorX), static_cast<float>(_cursorY));
    event.setCursorPosition(point.x, point.y);
    // Wheel up scrolls towards negative y, as the engine reports it.
    event.setScrollData(static_cast<float>(x), static_cast<float>(-y));
    dispatch(&event);
}

// Keys without a code are still dispatched, as KEY_NONE, so listeners must expect that value.
void GLViewImpl::onKey(int glfwKey, bool pressed) {
    EventKeyboard event(keyCodeFor(glfwKey), pressed);
    dispatch(&event);
}

void GLViewImpl::setCursorVisible(bool isVisible) {
    GLView::setCursorVisible(isVisible);
    // An offscreen view has no window, so only the base class call above takes effect there. The
    // hidden mode does not lock the cursor: it can still leave the window.
    if (_window)
        glfwSetInputMode(_window, GLFW_CURSOR, isVisible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

} // namespace engine
