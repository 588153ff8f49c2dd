// Focus: one focused widget per process; moving it sends a focus event
// (the widget that lost it, the one that got it) through the dispatcher.

#include <cfloat>
#include <vector>

#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventFocus.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

Widget* Widget::_focusedWidget = nullptr;

namespace {

bool g_dpadNavigation = false;

void collectFocusable(Node* node, std::vector<Widget*>* out) {
    auto* widget = dynamic_cast<Widget*>(node);
    // Containers hand the focus on to what they hold.
    if (widget && !dynamic_cast<Layout*>(widget) && widget->isFocusEnabled() && widget->isEnabled() &&
        widget->isVisible())
        out->push_back(widget);
    for (Node* child : node->getChildren())
        collectFocusable(child, out);
}

Vec2 worldCentre(const Widget* widget) {
    const Size& size = widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

} // namespace

Widget* Widget::getCurrentFocusedWidget() { return _focusedWidget; }

void Widget::enableDpadNavigation(bool enable) { g_dpadNavigation = enable; }

void Widget::requestFocus() {
    if (_focusedWidget == this)
        return;
    dispatchFocusEvent(_focusedWidget, this);
}

void Widget::dispatchFocusEvent(Widget* lose, Widget* get) {
    if (lose == get)
        return;
    if (lose)
        lose->setFocused(false);
    if (get)
        get->setFocused(true);
    _focusedWidget = get;
    EventDispatcher* dispatcher = _eventDispatcher;
    if (!dispatcher)
        dispatcher = Director::getInstance()->getEventDispatcher();
    if (dispatcher) {
        EventFocus event(lose, get);
        dispatcher->dispatchEvent(&event);
    }
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    Widget* root = this;
    while (Widget* parent = root->getWidgetParent())
        root = parent;
    std::vector<Widget*> candidates;
    collectFocusable(root, &candidates);
    if (!current)
        return candidates.empty() ? nullptr : candidates.front();
    const Vec2 from = worldCentre(current);
    Widget* best = current;
    float bestDistance = FLT_MAX;
    for (Widget* candidate : candidates) {
        if (candidate == current)
            continue;
        const Vec2 d = worldCentre(candidate) - from;
        bool ahead = false;
        switch (direction) {
        case FocusDirection::LEFT: ahead = d.x < 0.0f; break;
        case FocusDirection::RIGHT: ahead = d.x > 0.0f; break;
        case FocusDirection::UP: ahead = d.y > 0.0f; break;
        case FocusDirection::DOWN: ahead = d.y < 0.0f; break;
        }
        const float distance = d.x * d.x + d.y * d.y;
        if (ahead && distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

} // namespace ui
} // namespace engine
