#pragma once

// The base of the extension controls: a layer that claims touches through
// the event dispatcher while it is enabled, visible and hit, and reports
// what the finger does as control events.
//
// Control events are one bit each, bits 0 to 8:
//   TOUCH_DOWN 1, DRAG_INSIDE 2, DRAG_OUTSIDE 4, DRAG_ENTER 8, DRAG_EXIT 16,
//   TOUCH_UP_INSIDE 32, TOUCH_UP_OUTSIDE 64, TOUCH_CANCEL 128, VALUE_CHANGED 256.
// Each event goes to the native targets for its bit and then to the script
// host as SCRIPT_EVENT_CONTROL whose value is that one bit.
//
// States are one bit each: NORMAL 1, HIGH_LIGHTED 2, DISABLED 4, SELECTED 8.

#include <functional>
#include <vector>

#include "engine/2d/Layer.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace extension {

class Control : public Layer {
public:
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    enum State { NORMAL = 1, HIGH_LIGHTED = 2, DISABLED = 4, SELECTED = 8 };
    static constexpr int kEventBits = 9;

    using Handler = std::function<void(Control* sender, EventType event)>;

    static Control* create();
    Control();
    ~Control() override;
    bool init() override;

    State getState() const;
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    bool hasVisibleParents() const;
    // Lays the control's parts out for its current state.
    virtual void needsLayout() {}

    // The touch in this control's node space.
    Vec2 getTouchLocation(Touch* touch) const;
    // Whether the touch falls in the control's bounding box (in its parent's space).
    virtual bool isTouchInside(Touch* touch) const;

    // Sends every event whose bit is set in the mask, lowest bit first.
    virtual void sendActionsForControlEvents(int events);
    void sendActionsForControlEvents(EventType event) { sendActionsForControlEvents(static_cast<int>(event)); }
    // A native target for the events of the mask (the pickers inside a
    // colour picker); the owner removes its targets before it goes.
    void addHandlerForControlEvents(Handler handler, int events, const void* owner);
    void removeHandlersOf(const void* owner);

    // The dispatcher's listener calls these while the control is running.
    virtual bool onTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}

    void onEnter() override;
    void onExit() override;

protected:
    // Whether a touch may start here: enabled, visible, parents visible, hit.
    bool acceptsTouch(Touch* touch) const;

    bool _enabled = true;
    bool _selected = false;
    bool _highlighted = false;

private:
    struct Target {
        int events;
        Handler handler;
        const void* owner;
    };
    std::vector<Target> _targets;
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

} // namespace extension
} // namespace engine
