// Window input: the left mouse button is touch 0 through the view's touch
// entry; every button, movement and wheel turn is also a mouse event, and
// keys are keyboard events. Typed characters, Backspace and Enter also go to
// the input that holds the keyboard.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventMouse.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/TextInput.h"

namespace engine {

namespace {

constexpr intptr_t kMouseTouchId = 0;

GLViewImpl* viewOf(GLFWwindow* window) { return static_cast<GLViewImpl*>(glfwGetWindowUserPointer(window)); }

void dispatch(Event* event) {
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(event);
}

EventKeyboard::KeyCode keyCodeFor(int key) {
    using K = EventKeyboard::KeyCode;
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)
        return static_cast<K>(static_cast<int>(K::KEY_A) + (key - GLFW_KEY_A));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9)
        return static_cast<K>(static_cast<int>(K::KEY_0) + (key - GLFW_KEY_0));
    switch (key) {
    case GLFW_KEY_ESCAPE:
        return K::KEY_ESCAPE;
    case GLFW_KEY_BACKSPACE:
        return K::KEY_BACKSPACE;
    case GLFW_KEY_TAB:
        return K::KEY_TAB;
    case GLFW_KEY_ENTER:
        return K::KEY_ENTER;
    case GLFW_KEY_KP_ENTER:
        return K::KEY_RETURN;
    case GLFW_KEY_SPACE:
        return K::KEY_SPACE;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
        return K::KEY_SHIFT;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
        return K::KEY_CTRL;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
        return K::KEY_ALT;
    case GLFW_KEY_MENU:
        return K::KEY_MENU;
    case GLFW_KEY_PAUSE:
        return K::KEY_PAUSE;
    case GLFW_KEY_CAPS_LOCK:
        return K::KEY_CAPS_LOCK;
    case GLFW_KEY_LEFT:
        return K::KEY_LEFT_ARROW;
    case GLFW_KEY_RIGHT:
        return K::KEY_RIGHT_ARROW;
    case GLFW_KEY_UP:
        return K::KEY_UP_ARROW;
    case GLFW_KEY_DOWN:
        return K::KEY_DOWN_ARROW;
    default:
        return K::KEY_NONE;
    }
}

} // namespace

void GLViewImpl::installInputCallbacks() {
    glfwSetWindowUserPointer(_window, this);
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
    glfwSetKeyCallback(_window, [](GLFWwindow* window, int key, int, int action, int) {
        GLViewImpl* view = viewOf(window);
        if (!view)
            return;
        view->onEditingKey(key, action);
        if (action != GLFW_REPEAT)
            view->onKey(key, action == GLFW_PRESS);
    });
    glfwSetCharCallback(_window, [](GLFWwindow* window, unsigned int codePoint) {
        if (GLViewImpl* view = viewOf(window))
            view->onCharacter(codePoint);
    });
}

void GLViewImpl::onCharacter(unsigned int codePoint) { TextInput::getInstance()->insertCodePoint(codePoint); }

void GLViewImpl::onEditingKey(int glfwKey, int glfwAction) {
    TextInput* input = TextInput::getInstance();
    if (!input->getHolder() || glfwAction == GLFW_RELEASE)
        return;
    if (glfwKey == GLFW_KEY_BACKSPACE)
        input->deleteBackward();
    else if ((glfwKey == GLFW_KEY_ENTER || glfwKey == GLFW_KEY_KP_ENTER) && glfwAction == GLFW_PRESS)
        input->enter();
}

void GLViewImpl::onMouseButton(int button, bool pressed) {
    const float x = static_cast<float>(_cursorX), y = static_cast<float>(_cursorY);
    if (button == GLFW_MOUSE_BUTTON_LEFT && pressed != _leftButtonDown) {
        _leftButtonDown = pressed;
        const intptr_t id = kMouseTouchId;
        if (pressed)
            handleTouchesBegin(1, &id, &x, &y);
        else
            handleTouchesEnd(1, &id, &x, &y);
    }
    EventMouse event(pressed ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP);
    const Vec2 point = frameToViewPoint(x, y);
    event.setCursorPosition(point.x, point.y);
    event.setMouseButton(button);
    dispatch(&event);
}

void GLViewImpl::onCursorMoved(double x, double y) {
    _cursorX = x;
    _cursorY = y;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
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
    const Vec2 point = frameToViewPoint(static_cast<float>(_cursorX), static_cast<float>(_cursorY));
    event.setCursorPosition(point.x, point.y);
    // Wheel up scrolls towards negative y, as the engine reports it.
    event.setScrollData(static_cast<float>(x), static_cast<float>(-y));
    dispatch(&event);
}

void GLViewImpl::onKey(int glfwKey, bool pressed) {
    EventKeyboard event(keyCodeFor(glfwKey), pressed);
    dispatch(&event);
}

} // namespace engine
