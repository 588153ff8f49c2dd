/*
 * Turns touches into steps of a value and keeps the parts' look in line with it. A touch first
 * picks the part under it, then step() moves the value by way of setValue, which limits it, stores
 * it, redraws and reports a change. While the touch is held, timers call the same step(), which
 * reads _touchedPart anew each time, so the part has to be set before a step can have an effect.
 * Positions and tints are set in needsLayout alone, from the value, the limits and the touched
 * part, so code that changes one of these calls it afterwards.
 */
#include "engine/extension/ControlStepper.h"

#include <algorithm>

#include "engine/label/Label.h"
#include "engine/sprites/Sprite.h"

namespace engine {
namespace extension {

namespace {
// The one-shot delay and the repeating timer have separate keys, so stopAutorepeat can cancel
// whichever of them is pending.
const char* const kAutorepeatKey = "ControlStepper.autorepeat";
const char* const kAutorepeatStartKey = "ControlStepper.autorepeatStart";
} // namespace

// Returns null when either sprite is null. Otherwise the stepper is autoreleased, so a caller that
// keeps it must retain it or add it to a parent.
ControlStepper* ControlStepper::create(Sprite* minusSprite, Sprite* plusSprite) {
    auto* stepper = new ControlStepper();
    if (!stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite)) {
        delete stepper;
        return nullptr;
    }
    stepper->autorelease();
    return stepper;
}

ControlStepper::~ControlStepper() {
    // Gives back the reference that swapChild took for each part. The list is spelled as Node*
    // because sprites and labels have no common type to deduce.
    for (Node* part : std::initializer_list<Node*>{_minusSprite, _plusSprite, _minusLabel, _plusLabel})
        if (part)
            part->release();
}

bool ControlStepper::initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite) {
    if (!Control::init() || !minusSprite || !plusSprite)
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _value = 0;
    _minimumValue = 0;
    _maximumValue = 100;
    _stepValue = 1;
    _wraps = false;
    _continuous = true;
    setMinusSprite(minusSprite);
    setPlusSprite(plusSprite);
    // The signs take 60% of the minus sprite's height but never less than 8: a height of 40 gives
    // 24, while a height of 10 would give 6 and is raised to 8.
    const float fontSize = std::max(8.0f, minusSprite->getContentSize().height * 0.6f);
    // A label stands by its middle, so each sign is centred on its part.
    Label* minus = Label::createWithSystemFont("-", "Arial", fontSize);
    Label* plus = Label::createWithSystemFont("+", "Arial", fontSize);
    setMinusLabel(minus);
    setPlusLabel(plus);
    needsLayout();
    return true;
}

// Exchanges one child for another, and a null node just empties the place. The new node is
// retained before the old one is released, and setting the same node again does nothing, so its
// reference count stays balanced. The caller stores the new pointer afterwards.
void ControlStepper::swapChild(Node* old, Node* node) {
    if (old == node)
        return;
    if (node) {
        node->retain();
        if (node->getParent() != this)
            addChild(node);
    }
    if (old) {
        removeChild(old, true);
        old->release();
    }
}

void ControlStepper::needsLayout() {
    // Each part setter lays out at once, so during init this runs with the minus sprite set and
    // the plus sprite still null.
    if (!_minusSprite || !_plusSprite)
        return;
    const Size minus = _minusSprite->getContentSize();
    const Size plus = _plusSprite->getContentSize();
    const float height = std::max(minus.height, plus.height);
    // The parts stand side by side, centred on the taller one. A minus of 30x40 and a plus of
    // 50x20 give a size of 80x40, with centres at (15, 20) and (55, 20).
    setContentSize(Size(minus.width + plus.width, height));
    _minusSprite->setPosition(Vec2(minus.width / 2, height / 2));
    _plusSprite->setPosition(Vec2(minus.width + plus.width / 2, height / 2));
    if (_minusLabel)
        _minusLabel->setPosition(_minusSprite->getPosition());
    if (_plusLabel)
        _plusLabel->setPosition(_plusSprite->getPosition());
    // A part that cannot step any further is greyed.
    const bool minusLive = _wraps || _value > _minimumValue;
    const bool plusLive = _wraps || _value < _maximumValue;
    const Color3B pressed = Color3B::GRAY;
    // The condition is "cannot step, or is held", so a part at its limit and a pressed part get
    // the same grey.
    _minusSprite->setColor(!minusLive || _touchedPart == Part::MINUS ? pressed : Color3B::WHITE);
    _plusSprite->setColor(!plusLive || _touchedPart == Part::PLUS ? pressed : Color3B::WHITE);
}

void ControlStepper::setValue(double value) { setValueWithSendingEvent(value, true); }

// Overshoot is dropped, not carried over: with limits 0 and 100, going from 90 by 30 gives 120,
// which becomes 0 when wrapping and 100 when not.
void ControlStepper::setValueWithSendingEvent(double value, bool send) {
    if (value < _minimumValue)
        value = _wraps ? _maximumValue : _minimumValue;
    else if (value > _maximumValue)
        value = _wraps ? _minimumValue : _maximumValue;
    // Compared after limiting, so pressing plus at the maximum without wrapping reports nothing.
    // The value is stored before the event goes out, so listeners read the new one.
    const bool changed = value != _value;
    _value = value;
    needsLayout();
    if (send && changed)
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlStepper::setMinimumValue(double value) {
    // Limits that cross are refused: the stepper keeps a usable range.
    if (value >= _maximumValue)
        return;
    // As crossing limits are refused, order matters when moving the whole range: from 0..100 to
    // 200..300 the maximum must be raised first, or the new minimum of 200 is ignored.
    _minimumValue = value;
    // Runs the current value through the new limits, which reports a change if it had to move.
    setValue(_value);
}

void ControlStepper::setMaximumValue(double value) {
    if (value <= _minimumValue)
        return;
    _maximumValue = value;
    setValue(_value);
}

void ControlStepper::setStepValue(double value) {
    // Zero and negative steps are ignored and the previous step stays. The direction comes from
    // the touched part, not from the sign.
    if (value > 0)
        _stepValue = value;
}

// With Part::NONE nothing happens, so a timer that fires while no part is active leaves the value
// alone.
void ControlStepper::step() {
    if (_touchedPart == Part::MINUS)
        setValue(_value - _stepValue);
    else if (_touchedPart == Part::PLUS)
        setValue(_value + _stepValue);
}

void ControlStepper::startAutorepeat() {
    if (_autorepeating)
        return;
    _autorepeating = true;
    scheduleOnce(
        [this](float) {
            if (!_autorepeating)
                return;
            step();
            schedule([this](float) { step(); }, kAutorepeatInterval, kAutorepeatKey);
        },
        kAutorepeatDelay, kAutorepeatStartKey);
}

void ControlStepper::stopAutorepeat() {
    // Must be cleared as well as the timers, because startAutorepeat returns early while it is
    // set.
    _autorepeating = false;
    unschedule(kAutorepeatStartKey);
    unschedule(kAutorepeatKey);
}

void ControlStepper::updateLayoutUsingTouchLocation(const Vec2& location) {
    const float minusWidth = _minusSprite ? _minusSprite->getContentSize().width : 0.0f;
    // Only x decides, and the boundary belongs to plus: with a minus part 30 wide, 29 is minus and
    // 30 is plus. A part already at its limit gives NONE. Callers check first that the touch is on
    // the control.
    if (location.x < minusWidth)
        _touchedPart = (_wraps || _value > _minimumValue) ? Part::MINUS : Part::NONE;
    else
        _touchedPart = (_wraps || _value < _maximumValue) ? Part::PLUS : Part::NONE;
    needsLayout();
}

bool ControlStepper::onTouchBegan(Touch* touch, Event*) {
    if (!_minusSprite || !acceptsTouch(touch))
        return false;
    _touchInside = true;
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    // Sent before the first step, so listeners hear of the touch before any change of value.
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    step();
    if (_continuous)
        startAutorepeat();
    return true;
}

void ControlStepper::onTouchMoved(Touch* touch, Event*) {
    if (isTouchInside(touch)) {
        const Part before = _touchedPart;
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // No step is taken here: after a slide onto the other part, the first step comes when the
        // delay has run out.
        if (!_touchInside || before != _touchedPart) {
            // Back inside or onto the other part: repeat from a fresh start.
            _touchInside = true;
            stopAutorepeat();
            if (_continuous)
                startAutorepeat();
        }
    } else if (_touchInside) {
        _touchInside = false;
        _touchedPart = Part::NONE;
        stopAutorepeat();
        needsLayout();
    }
}

void ControlStepper::onTouchEnded(Touch* touch, Event*) {
    // The state is reset before the event, so listeners find an idle stepper. Inside or outside is
    // decided from the touch itself, as _touchInside is already false.
    stopAutorepeat();
    _touchedPart = Part::NONE;
    _touchInside = false;
    needsLayout();
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

void ControlStepper::onTouchCancelled(Touch*, Event*) {
    // Steps already taken are kept; a cancel only ends the press.
    stopAutorepeat();
    _touchedPart = Part::NONE;
    _touchInside = false;
    needsLayout();
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

} // namespace extension
} // namespace engine
