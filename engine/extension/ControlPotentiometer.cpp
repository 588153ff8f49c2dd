/*
 * Turns a circular drag into a value between two limits. A touch that begins inside the circle
 * stores its location; each move measures the angle from the last location around the centre and
 * hands the matching change to setValue. That clamps the value, lays the parts out again and sends
 * VALUE_CHANGED if the value really changed. The end of a touch only clears the selected state and
 * reports how it ended.
 */
#include "engine/extension/ControlPotentiometer.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/ProgressTimer.h"
#include "engine/events/Touch.h"
#include "engine/sprites/Sprite.h"

namespace engine {
namespace extension {

// A null file name leaves its part null, initialisation then refuses it, and the caller gets null.
ControlPotentiometer* ControlPotentiometer::create(const char* trackFile, const char* progressFile,
                                                   const char* thumbFile) {
    Sprite* track = trackFile ? Sprite::create(trackFile) : nullptr;
    Sprite* progressSprite = progressFile ? Sprite::create(progressFile) : nullptr;
    Sprite* thumb = thumbFile ? Sprite::create(thumbFile) : nullptr;
    ProgressTimer* progress = progressSprite ? ProgressTimer::create(progressSprite) : nullptr;
    auto* knob = new ControlPotentiometer();
    if (!knob->initWithTrackSprite_ProgressTimer_ThumbSprite(track, progress, thumb)) {
        delete knob;
        return nullptr;
    }
    knob->autorelease();
    return knob;
}

ControlPotentiometer::~ControlPotentiometer() {
    // The list type is spelled out because the parts have different pointer types and none could
    // be deduced from the braces.
    for (Node* part : std::initializer_list<Node*>{_trackSprite, _progressTimer, _thumbSprite})
        if (part)
            part->release();
}

// Exchanges the child and the reference but does not store the new pointer. The caller must assign
// its field straight afterwards, since until then it still points to the old part, which may be
// gone.
void ControlPotentiometer::swapPart(Node* old, Node* part, int z) {
    if (old == part)
        return;
    // Retained before the old part is released, so a part that depends on the old one survives the
    // exchange.
    if (part) {
        part->retain();
        if (part->getParent() != this)
            addChild(part, z);
    }
    if (old) {
        removeChild(old, true);
        old->release();
    }
}

bool ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track, ProgressTimer* progress,
                                                                         Sprite* thumb) {
    // The parts are checked before any is retained or added, so a failure leaves nothing to undo.
    if (!Control::init() || !track || !progress || !thumb)
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    swapPart(_trackSprite, track, 0);
    _trackSprite = track;
    setProgressTimer(progress);
    setThumbSprite(thumb);
    // The setters above have already laid the parts out, but around the centre of the earlier
    // size. The needsLayout call below places them again for the track's size.
    setContentSize(track->getContentSize());
    _minimumValue = 0;
    _maximumValue = 1;
    _value = 0;
    needsLayout();
    return true;
}

void ControlPotentiometer::setProgressTimer(ProgressTimer* timer) {
    swapPart(_progressTimer, timer, 1);
    _progressTimer = timer;
    needsLayout();
}

void ControlPotentiometer::setThumbSprite(Sprite* sprite) {
    swapPart(_thumbSprite, sprite, 2);
    _thumbSprite = sprite;
    needsLayout();
}

// Compares after clamping, so pushing against a limit sends nothing: with a maximum of 1 and a
// value of 1, setting 1.4 is no change. The layout runs regardless, because the limits may have
// moved under an unchanged value.
void ControlPotentiometer::setValue(float value) {
    value = std::max(_minimumValue, std::min(_maximumValue, value));
    const bool changed = value != _value;
    _value = value;
    needsLayout();
    if (changed)
        sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// Keeps the minimum below the maximum by pushing the maximum up: a minimum of 5 against a maximum
// of 1 makes the range 5..6. The value is then clamped again, which may send VALUE_CHANGED.
void ControlPotentiometer::setMinimumValue(float value) {
    _minimumValue = value;
    if (_minimumValue >= _maximumValue)
        _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

// The mirror case: a maximum of -2 against a minimum of 0 makes the range -3..-2.
void ControlPotentiometer::setMaximumValue(float value) {
    _maximumValue = value;
    if (_maximumValue <= _minimumValue)
        _minimumValue = _maximumValue - 1.0f;
    setValue(_value);
}

// Shows the value as a share of the range: 2.5 in 0..10 fills 25 percent of the timer and turns
// the thumb by 90 degrees. Missing parts are skipped, so it can run during initialisation.
void ControlPotentiometer::needsLayout() {
    const float range = _maximumValue - _minimumValue;
    const float percent = range > 0 ? (_value - _minimumValue) / range : 0.0f;
    const Vec2 at = centre();
    if (_trackSprite)
        _trackSprite->setPosition(at);
    if (_progressTimer) {
        _progressTimer->setPosition(at);
        _progressTimer->setPercentage(percent * 100.0f);
    }
    if (_thumbSprite) {
        _thumbSprite->setPosition(at);
        _thumbSprite->setRotation(percent * 360.0f);
    }
}

void ControlPotentiometer::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (_thumbSprite)
        _thumbSprite->setOpacity(enabled ? 255 : 128);
}

// Each atan2 lies in -180..180, so the difference can reach 360 either way. It is not brought back
// to the shorter turn here; potentiometerMoved does that.
float ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(const Vec2& a1,
                                                                                               const Vec2& a2,
                                                                                               const Vec2& b1,
                                                                                               const Vec2& b2) const {
    const Vec2 a = a2 - a1;
    const Vec2 b = b2 - b1;
    const double radians = std::atan2(a.y, a.x) - std::atan2(b.y, b.x);
    return static_cast<float>(radians * 180.0 / M_PI);
}

// The touch area is the largest circle that fits the control, so the corners of the track's box do
// not react.
bool ControlPotentiometer::isTouchInside(Touch* touch) const {
    if (!touch || !_trackSprite)
        return false;
    const Vec2 location = getTouchLocation(touch);
    const Size size = getContentSize();
    return location.distance(centre()) <= std::min(size.width, size.height) / 2;
}

// Only remembers where the drag starts. The value does not jump to the touched angle.
void ControlPotentiometer::potentiometerBegan(const Vec2& location) {
    setSelected(true);
    _previousLocation = location;
}

void ControlPotentiometer::potentiometerMoved(const Vec2& location) {
    // The turn from the new point back to the previous one: positive for a
    // clockwise drag, which raises the value.
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(centre(), _previousLocation,
                                                                                     centre(), location);
    // Crossing the left side makes atan2 jump. Going from 170 to -170 degrees gives 340, but the
    // real turn is 20 degrees counter-clockwise, so it becomes -20.
    if (angle > 180)
        angle -= 360;
    else if (angle < -180)
        angle += 360;
    // Stored even when the value is stuck at a limit, so turning back takes effect at once instead
    // of first undoing the excess.
    _previousLocation = location;
    // In a range of 0..10 a clockwise quarter turn adds 90 / 360 * 10 = 2.5.
    setValue(_value + angle / 360.0f * (_maximumValue - _minimumValue));
}

void ControlPotentiometer::potentiometerEnded(const Vec2&) { setSelected(false); }

bool ControlPotentiometer::onTouchBegan(Touch* touch, Event*) {
    if (!acceptsTouch(touch))
        return false;
    potentiometerBegan(getTouchLocation(touch));
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

void ControlPotentiometer::onTouchMoved(Touch* touch, Event*) { potentiometerMoved(getTouchLocation(touch)); }

// The selected state is cleared before the event, so listeners see the knob already let go.
void ControlPotentiometer::onTouchEnded(Touch* touch, Event*) {
    potentiometerEnded(getTouchLocation(touch));
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE : EventType::TOUCH_UP_OUTSIDE);
}

// The value reached so far is kept; a cancelled drag is not rolled back.
void ControlPotentiometer::onTouchCancelled(Touch* touch, Event*) {
    potentiometerEnded(getTouchLocation(touch));
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

} // namespace extension
} // namespace engine
