// Touches of widgets: the listener, the hit test under transformed and
// clipping ancestors, the phase callbacks and the report to parent widgets.

#include "engine/2d/ClippingRectangleNode.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// The listener exists just while touch is on. The early return keeps a repeated call from creating
// a second listener and losing the first one's reference.
void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled)
        return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->retain();
        // setSwallowTouches merely stores its value while there is no listener, so the stored
        // value is applied here.
        _touchListener->setSwallowTouches(_swallowTouches);
        // The callbacks hold a bare this, so the listener must be off the dispatcher before the
        // widget is destroyed.
        _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        _touchListener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        if (_eventDispatcher)
            _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else if (_touchListener) {
        if (_eventDispatcher)
            _eventDispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener)
        _touchListener->setSwallowTouches(swallow);
}

// Moving the point into the widget's own space lets a rotated or scaled widget be tested as an
// upright rectangle. At scale 2, a point 300 world units from the left edge of a 200 wide widget
// is at local x 150, which is inside.
bool Widget::hitTest(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height).containsPoint(local);
}

// Climbs from the parent to the root, and every ancestor that clips must contain the point. A
// button scrolled out of a clipping layout thus gets no touch, even where its own rectangle is
// hit.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (const Node* node = _parent; node; node = node->getParent()) {
        if (auto* layout = dynamic_cast<const Layout*>(node)) {
            if (layout->isClippingEnabled() && !layout->hitTest(worldPoint))
                return false;
        } else if (auto* clip = dynamic_cast<const ClippingRectangleNode*>(node)) {
            // The clipping region is given in the clip node's own coordinates, so the point is
            // converted for each such node.
            if (clip->isClippingEnabled() &&
                !clip->getClippingRegion().containsPoint(clip->convertToNodeSpace(worldPoint)))
                return false;
        }
    }
    return true;
}

namespace {

// Hidden or disabled ancestors make a widget unreachable.
bool ancestorsAllowTouch(const Node* node) {
    // Starts above the node: onTouchBegan checks the widget's own state itself.
    for (const Node* parent = node->getParent(); parent; parent = parent->getParent()) {
        if (!parent->isVisible())
            return false;
        if (auto* widget = dynamic_cast<const Widget*>(parent); widget && !widget->isEnabled())
            return false;
    }
    return true;
}

} // namespace

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    // Cleared first, so a hidden or disabled widget does not keep the hit of an earlier touch.
    _hitted = false;
    if (isVisible() && isEnabled() && ancestorsAllowTouch(this)) {
        _touchBeganPosition = touch->getLocation();
        _hitted = hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition);
    }
    if (!_hitted)
        return false;
    // Callbacks may drop the last other reference to this widget. The extra one keeps it alive
    // until the handler is done, and the other phases do the same.
    retain();
    _dragTakenOver = false;
    setHighlighted(true);
    // Parents hear of a phase before the widget's own callback runs, here and in the handlers
    // below.
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    retain();
    _touchMovePosition = touch->getLocation();
    // The highlight also records whether the finger is on the widget, which onTouchEnded relies
    // on. It comes back when the finger returns, unless the drag was taken over.
    setHighlighted(!_dragTakenOver && hitTest(_touchMovePosition) && isClippingParentContainsPoint(_touchMovePosition));
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
    release();
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
    retain();
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read after the parents were told, so a takeOverDrag during their ENDED handling still turns
    // the release into a cancel. It must also be read before the reset below. A finger that slid
    // off before lifting ends in CANCELED without a click.
    const bool inside = _highlight;
    setHighlighted(false);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
    retain();
    setHighlighted(false);
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    cancelUpEvent();
    release();
}

// The flag lasts until the next onTouchBegan, so later moves of this touch cannot light the widget
// up again.
void Widget::takeOverDrag() {
    _dragTakenOver = true;
    setHighlighted(false);
}

// The climb ends at the first widget without a widget parent.
void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(type, sender, touch);
}

// Passes the report one widget further up, with the original sender unchanged.
// _propagateTouchEvents is consulted on the touched widget alone, not again on the way up.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    propagateTouchEvent(type, sender, touch);
}

void Widget::sendTouchEvent(TouchEventType type, Touch* touch) {
    if (_touchEventCallback)
        _touchEventCallback(this, type);
}

void Widget::pushDownEvent() { sendTouchEvent(TouchEventType::BEGAN, nullptr); }

void Widget::moveEvent() { sendTouchEvent(TouchEventType::MOVED, nullptr); }

// ENDED comes before the click. The reference taken in onTouchEnded keeps the widget alive if the
// first callback removes it.
void Widget::releaseUpEvent() {
    sendTouchEvent(TouchEventType::ENDED, nullptr);
    if (_clickEventCallback)
        _clickEventCallback(this);
}

void Widget::cancelUpEvent() { sendTouchEvent(TouchEventType::CANCELED, nullptr); }

} // namespace ui
} // namespace engine
