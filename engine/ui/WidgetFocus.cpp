// Focus: one focused widget per process; moving it sends a focus event
// (the widget that lost it, the one that got it) through the dispatcher.

#include <cfloat>
#include <vector>

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventFocus.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// A plain pointer shared by all widgets: the code here takes no reference through it. In these
// functions it changes in dispatchFocusEvent alone, so the pointer and the widgets' _focused flags
// move together.
Widget* Widget::_focusedWidget = nullptr;

namespace {

// The arrow-key listener while D-pad navigation is on, and the dispatcher it
// was added to (valid while the listener says it is registered).
EventListenerKeyboard* g_dpadListener = nullptr;
// Remembered so that the listener is later removed from the dispatcher it was added to, even if
// the director hands out another one by then.
EventDispatcher* g_dpadDispatcher = nullptr;

// Leaves *direction unwritten when it returns false, so callers must test the result before they
// read it.
bool arrowDirection(EventKeyboard::KeyCode key, Widget::FocusDirection* direction) {
    switch (key) {
        case EventKeyboard::KeyCode::KEY_LEFT_ARROW:
            *direction = Widget::FocusDirection::LEFT;
            return true;
        case EventKeyboard::KeyCode::KEY_RIGHT_ARROW:
            *direction = Widget::FocusDirection::RIGHT;
            return true;
        case EventKeyboard::KeyCode::KEY_UP_ARROW:
            *direction = Widget::FocusDirection::UP;
            return true;
        case EventKeyboard::KeyCode::KEY_DOWN_ARROW:
            *direction = Widget::FocusDirection::DOWN;
            return true;
        default:
            return false;
    }
}

// Depth first, a node before its children, so the list follows tree order. The walk goes on below
// nodes that are no candidates themselves, which is how widgets inside plain nodes and layouts are
// found.
void collectFocusable(Node* node, std::vector<Widget*>* out) {
    auto* widget = dynamic_cast<Widget*>(node);
    // Containers hand the focus on to what they hold.
    if (widget && !dynamic_cast<Layout*>(widget) && widget->isFocusEnabled() && widget->isEnabled() &&
        widget->isVisible())
        out->push_back(widget);
    for (Node* child : node->getChildren())
        collectFocusable(child, out);
}

// World space lets widgets under different parents be compared. A 100 by 40 widget has its local
// centre at (50, 20), which is then carried through its ancestors' transforms.
Vec2 worldCentre(const Widget* widget) {
    const Size& size = widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

} // namespace

Widget* Widget::getCurrentFocusedWidget() { return _focusedWidget; }

// Takes down the previous listener before anything else, so enabling twice still leaves one
// listener. The removal must come before the release, because isRegistered and removeEventListener
// need the object alive.
void Widget::enableDpadNavigation(bool enable) {
    if (g_dpadListener && g_dpadListener->isRegistered() && g_dpadDispatcher)
        g_dpadDispatcher->removeEventListener(g_dpadListener);
    if (g_dpadListener)
        g_dpadListener->release();
    g_dpadListener = nullptr;
    g_dpadDispatcher = nullptr;
    if (!enable)
        return;
    g_dpadDispatcher = EventDispatcher::forDirector(Director::getInstance());
    // Without a dispatcher navigation stays off with both globals null, the same state as after
    // disabling.
    if (!g_dpadDispatcher)
        return;
    g_dpadListener = EventListenerKeyboard::create();
    // This reference belongs to the global and is given back by the release in the next call.
    g_dpadListener->retain();
    g_dpadListener->onKeyPressed = [](EventKeyboard::KeyCode key, Event*) {
        FocusDirection direction;
        Widget* current = _focusedWidget;
        // The order of the two tests matters little, but both must pass before direction is read:
        // it has no value until arrowDirection returns true.
        if (!current || !arrowDirection(key, &direction))
            return;
        // The search answers with current itself when nothing lies that way, hence the second half
        // of the test below.
        Widget* next = current->findNextFocusedWidget(direction, current);
        if (next && next != current)
            next->requestFocus();
    };
    g_dpadDispatcher->addEventListenerWithFixedPriority(g_dpadListener, 1);
}

// Does not look at _focusEnabled. setFocused checks it before calling here, and the arrow-key
// search offers just widgets that have it on.
void Widget::requestFocus() {
    if (_focusedWidget == this)
        return;
    dispatchFocusEvent(_focusedWidget, this);
}

// Giving up the focus sends an event only if this widget holds it. Clearing the flag of another
// widget therefore cannot take the focus from the holder.
void Widget::setFocused(bool focus) {
    if (focus && _focusEnabled)
        requestFocus();
    else if (!focus && _focusedWidget == this)
        dispatchFocusEvent(this, nullptr);
    else
        _focused = focus;
}

// Either side may be null: no holder before, or none after. Both flags and the shared pointer are
// updated before the event goes out, so a listener that asks for the current widget already gets
// the new one.
void Widget::dispatchFocusEvent(Widget* lose, Widget* get) {
    if (lose == get)
        return;
    if (lose)
        lose->_focused = false;
    if (get)
        get->_focused = true;
    _focusedWidget = get;
    EventDispatcher* dispatcher = _eventDispatcher;
    if (!dispatcher)
        dispatcher = Director::getInstance()->getEventDispatcher();
    if (dispatcher) {
        // The event lives on the stack and ends with this block, so listeners must not keep its
        // address.
        EventFocus event(lose, get);
        dispatcher->dispatchEvent(&event);
    }
}

// The widget it is called on merely selects the tree: the search climbs to the topmost widget and
// considers everything below it. With no current widget the first candidate in tree order is
// returned, or null if there is none.
Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    Widget* root = this;
    while (Widget* parent = root->getWidgetParent())
        root = parent;
    std::vector<Widget*> candidates;
    collectFocusable(root, &candidates);
    if (!current)
        return candidates.empty() ? nullptr : candidates.front();
    const Vec2 from = worldCentre(current);
    // Starting from current makes "nothing in that direction" return current rather than null.
    Widget* best = current;
    float bestDistance = FLT_MAX;
    for (Widget* candidate : candidates) {
        if (candidate == current)
            continue;
        const Vec2 d = worldCentre(candidate) - from;
        bool ahead = false;
        // World y grows upwards, so UP needs a positive difference. The comparisons are strict: a
        // widget exactly level with the current one is neither above nor below it.
        switch (direction) {
            case FocusDirection::LEFT:
                ahead = d.x < 0.0f;
                break;
            case FocusDirection::RIGHT:
                ahead = d.x > 0.0f;
                break;
            case FocusDirection::UP:
                ahead = d.y > 0.0f;
                break;
            case FocusDirection::DOWN:
                ahead = d.y < 0.0f;
                break;
        }
        // The squared distance orders candidates as the true one would, without a square root.
        // Going RIGHT from (100, 100), a centre at (150, 100) scores 2500 and one at (110, 130)
        // scores 100 + 900 = 1000, so the second wins although it is further off the axis. One at
        // (80, 100) scores 400 but is not ahead.
        const float distance = d.x * d.x + d.y * d.y;
        // On equal distances the strict comparison keeps the candidate that comes first in the
        // tree.
        if (ahead && distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

} // namespace ui
} // namespace engine
