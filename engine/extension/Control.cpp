/*
 * Connects the touch dispatcher to a control and the control to its handlers. onEnter registers a
 * listener that forwards to the virtual touch methods, and onExit drops it; a subclass decides on
 * a touch with acceptsTouch and reports through sendActionsForControlEvents. The state setters
 * store their flag before calling needsLayout, so an override can read the new state from
 * getState.
 */
#include "engine/extension/Control.h"

#include <algorithm>

#include "engine/base/ScriptSupport.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"

namespace engine {
namespace extension {

Control* Control::create() {
    auto* control = new Control();
    if (!control->init()) {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

Control::Control() {
    // Made by new and never initialised: an empty, zero-size control.
    setContentSize(Size::ZERO);
}

// Releases a listener that onExit has not already released and nulled.
Control::~Control() {
    if (_touchListener)
        _touchListener->release();
}

bool Control::init() {
    if (!Layer::init())
        return false;
    ignoreAnchorPointForPosition(false);
    setContentSize(Size::ZERO);
    return true;
}

// The flags can be set together, so the order decides: a control that is disabled, highlighted and
// selected reports DISABLED (4), and once enabled again HIGH_LIGHTED (2).
Control::State Control::getState() const {
    if (!_enabled)
        return DISABLED;
    if (_highlighted)
        return HIGH_LIGHTED;
    if (_selected)
        return SELECTED;
    return NORMAL;
}

void Control::setEnabled(bool enabled) {
    _enabled = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    needsLayout();
}

// Starts at the parent, so the control's own flag is left to the caller; a control without a
// parent passes.
bool Control::hasVisibleParents() const {
    for (const Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible())
            return false;
    return true;
}

Vec2 Control::getTouchLocation(Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

bool Control::isTouchInside(Touch* touch) const {
    if (!touch)
        return false;
    // The bounding box is in the parent's space, so the touch is converted to that space and not
    // to the control's own. Without a parent the touch location is used as it is.
    const Vec2 location = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return getBoundingBox().containsPoint(location);
}

bool Control::acceptsTouch(Touch* touch) const {
    return _enabled && isVisible() && hasVisibleParents() && isTouchInside(touch);
}

// A mask of 33 sends bit 0 (1) to native targets and script, then bit 5 (32) to both. Bits from 9
// up are ignored.
void Control::sendActionsForControlEvents(int events) {
    // A handler may remove or release the control: it stays alive until all are told.
    retain();
    for (int bit = 0; bit < kEventBits; ++bit) {
        const int event = 1 << bit;
        if (!(events & event))
            continue;
        // Copied afresh for each bit, so changes made by a handler take effect from the next bit
        // on.
        const auto targets = _targets; // a handler may add targets
        for (const auto& target : targets)
            if (target.events & event)
                target.handler(this, static_cast<EventType>(event));
        int mask = event;
        ObjectEventData data(static_cast<Ref*>(this), &mask);
        ScriptEvent scriptEvent(SCRIPT_EVENT_CONTROL, &data);
        ScriptEngineManager::sendEventToScript(scriptEvent);
    }
    // This may destroy the control, so no member may be used after it.
    release();
}

// An empty handler or a zero mask is ignored. The owner is only a key for removeHandlersOf and is
// never dereferenced; adding the same handler twice makes it run twice.
void Control::addHandlerForControlEvents(Handler handler, int events, const void* owner) {
    if (handler && events)
        _targets.push_back({events, std::move(handler), owner});
}

void Control::removeHandlersOf(const void* owner) {
    _targets.erase(std::remove_if(_targets.begin(), _targets.end(),
                                  [owner](const Target& target) { return target.owner == owner; }),
                   _targets.end());
}

void Control::onEnter() {
    Layer::onEnter();
    EventDispatcher* dispatcher = getEventDispatcher();
    if (!dispatcher || _touchListener)
        return;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    // Each callback keeps the control alive while it runs: a script handler may remove it.
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) {
        retain();
        // Kept in a local because the release may destroy the control before the answer is
        // returned.
        const bool claimed = onTouchBegan(t, e);
        release();
        return claimed;
    };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) {
        retain();
        onTouchMoved(t, e);
        release();
    };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) {
        retain();
        onTouchEnded(t, e);
        release();
    };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) {
        retain();
        onTouchCancelled(t, e);
        release();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Control::onExit() {
    if (_touchListener) {
        if (EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        // Nulled so that the next onEnter makes and registers a new listener.
        _touchListener = nullptr;
    }
    Layer::onExit();
}

} // namespace extension
} // namespace engine
