/*
 * Draws and drives a switch from one number, _thumbX: the coloured sides and the labels are placed
 * relative to it. A touch stores its offset to the thumb, moves shift _thumbX between offX() and
 * onX(), and the release goes through settle to setOn, which snaps the thumb to an end and reports
 * a change. While a drag lasts _on keeps its old value, which is what lets a cancel put the thumb
 * back.
 */
#include "engine/extension/ControlSwitch.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

namespace engine {
namespace extension {

namespace {
// Indexes into _parts, in the same order as the array built in initWithMaskSprite. The labels must
// stay last, since their level is chosen by i >= ON_LABEL.
enum SwitchPart { MASK, ON, OFF, THUMB, ON_LABEL, OFF_LABEL };
}

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
    return create(mask, on, off, thumb, nullptr, nullptr);
}

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                     Label* offLabel) {
    auto* control = new ControlSwitch();
    if (!control->initWithMaskSprite(mask, on, off, thumb, onLabel, offLabel)) {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

ControlSwitch::~ControlSwitch() {
    for (Node* part : _parts)
        if (part)
            part->release();
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb) {
    return initWithMaskSprite(mask, on, off, thumb, nullptr, nullptr);
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                       Label* offLabel) {
    // The labels may be null, the four sprites may not. The check comes before any part is
    // retained, so a refused call changes no part.
    if (!Control::init() || !mask || !on || !off || !thumb)
        return false;
    Node* parts[6] = {mask, on, off, thumb, onLabel, offLabel};
    for (int i = 0; i < 6; ++i) {
        // A null label leaves its slot as it is, and a part already in place is not retained
        // twice.
        if (!parts[i] || parts[i] == _parts[i])
            continue;
        parts[i]->retain();
        if (_parts[i]) {
            removeChild(_parts[i], true);
            _parts[i]->release();
        }
        _parts[i] = parts[i];
        // The thumb is added at level 2, above the labels at 1 and the mask and sides at 0.
        if (parts[i]->getParent() != this)
            addChild(parts[i], i == THUMB ? 2 : (i >= ON_LABEL ? 1 : 0));
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Has to come before onX(), which reads the content size. The starting on state is set
    // directly, so no event is sent.
    setContentSize(mask->getContentSize());
    _on = true;
    _thumbX = onX();
    needsLayout();
    return true;
}

// Thumb centre for on, half a thumb in from the right edge so that the thumb does not stick out. A
// mask 100 wide with a thumb 30 wide gives 85 here and 15 in offX().
float ControlSwitch::onX() const {
    const float thumbWidth = _parts[THUMB] ? _parts[THUMB]->getContentSize().width : 0.0f;
    return getContentSize().width - thumbWidth / 2;
}

float ControlSwitch::offX() const {
    const float thumbWidth = _parts[THUMB] ? _parts[THUMB]->getContentSize().width : 0.0f;
    return thumbWidth / 2;
}

void ControlSwitch::needsLayout() {
    if (!_parts[MASK])
        return;
    const Size size = getContentSize();
    const float y = size.height / 2;
    _parts[MASK]->setPosition(Vec2(size.width / 2, y));
    // The on side slides in from the left of the thumb, the off side out to its right.
    if (_parts[ON]) {
        // The on side is anchored at its right edge and the off side at its left edge, so they
        // meet under the thumb's centre. With a width of 100 and the thumb at 85, the labels are
        // centred at 60 and 110.
        _parts[ON]->setAnchorPoint(Vec2(1, 0.5f));
        _parts[ON]->setPosition(Vec2(_thumbX, y));
    }
    if (_parts[OFF]) {
        _parts[OFF]->setAnchorPoint(Vec2(0, 0.5f));
        _parts[OFF]->setPosition(Vec2(_thumbX, y));
    }
    if (_parts[ON_LABEL])
        _parts[ON_LABEL]->setPosition(Vec2(_thumbX - size.width / 4, y));
    if (_parts[OFF_LABEL])
        _parts[OFF_LABEL]->setPosition(Vec2(_thumbX + size.width / 4, y));
    if (_parts[THUMB]) {
        _parts[THUMB]->setPosition(Vec2(_thumbX, y));
        _parts[THUMB]->setColor(_selected ? Color3B::GRAY : Color3B::WHITE);
    }
}

void ControlSwitch::setOn(bool on) { setOn(on, false); }

void ControlSwitch::setOn(bool on, bool) {
    // The thumb is placed at once: a switch is small and the change is told now.
    const bool changed = on != _on;
    _on = on;
    // Set even when the state stays the same, which brings a half-dragged thumb back to its end.
    // The event also goes out for changes made from code, but not when the same state is set
    // again.
    _thumbX = on ? onX() : offX();
    needsLayout();
    if (changed)
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSwitch::settle(bool on) {
    // Deselected first, so the layout in setOn paints the thumb white and listeners no longer see
    // it held.
    setSelected(false);
    setOn(on, true);
}

void ControlSwitch::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    setOpacity(enabled ? 255 : 128);
}

Vec2 ControlSwitch::locationFromTouch(Touch* touch) const { return getTouchLocation(touch); }

bool ControlSwitch::onTouchBegan(Touch* touch, Event*) {
    if (!_parts[MASK] || !acceptsTouch(touch))
        return false;
    _moved = false;
    // Keeps the thumb from jumping under the finger: a touch at 80 on a thumb at 85 stores -5, and
    // moving to 60 then puts the thumb at 65.
    _grabOffset = locationFromTouch(touch).x - _thumbX;
    setSelected(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event*) {
    const float x = locationFromTouch(touch).x - _grabOffset;
    const float clamped = std::max(offX(), std::min(onX(), x));
    // Compared after clamping, so pushing an on switch further right is no move and the release
    // still toggles it. Once set, the flag lasts until the next touch, even if the thumb returns
    // to where it began.
    if (clamped != _thumbX)
        _moved = true;
    _thumbX = clamped;
    needsLayout();
}

void ControlSwitch::onTouchEnded(Touch*, Event*) {
    if (_moved)
        settle(_thumbX >= (onX() + offX()) / 2);
    else
        settle(!_on);
}

void ControlSwitch::onTouchCancelled(Touch*, Event*) {
    // A cancelled touch leaves the switch as it was before.
    setSelected(false);
    // Worked out from _on, which the drag did not change, so no value-changed event is due.
    _thumbX = _on ? onX() : offX();
    needsLayout();
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

} // namespace extension
} // namespace engine
