// Interval actions on visibility, opacity and colour, and the value tweens.

#include <cmath>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefOwnership.h"

namespace engine {

namespace {

// Colour channels and opacity are bytes: a value out of range keeps its low
// 8 bits, as the engine's byte conversion does.
uint8_t toByte(float value) { return static_cast<uint8_t>(static_cast<int>(value)); }

} // namespace

// ---- Blink ---------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    // The visibility to restore is not known yet; startWithTarget records it.
    auto* action = new Blink();
    action->initWithDuration(duration);
    action->_times = blinks;
    return autoreleased(action);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _originalState = target->isVisible();
}

// Restores the visibility seen at the start, whichever half of a blink was showing. This comes
// before the base stop, because Action::stop clears _target.
void Blink::stop() {
    if (_target)
        _target->setVisible(_originalState);
    ActionInterval::stop();
}

void Blink::update(float time) {
    // A count of zero or less leaves visibility alone and keeps the division below from dividing
    // by zero.
    if (!_target || isDone() || _times <= 0)
        return;
    const float slice = 1.0f / static_cast<float>(_times);
    // Each blink is hidden for its first half and visible for its second. With 2 blinks a slice is
    // 0.5: time 0.1 gives m = 0.1, hidden; time 0.3 gives 0.3 > 0.25, visible; time 0.6 gives 0.1,
    // hidden again.
    const float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2);
}

// ---- FadeTo / FadeIn / FadeOut ----------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    return autoreleased(action);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    // Read at each start, so the fade begins from whatever opacity the target has by then.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time) {
    // From 200 to 100 at time 0.25 gives 175. A time above 1 can leave the byte range: 0 to 255 at
    // 1.1 gives 280, which wraps to 24.
    if (_target)
        _target->setOpacity(toByte(_fromOpacity + (static_cast<float>(_toOpacity) - _fromOpacity) * time));
}

FadeIn* FadeIn::create(float d) {
    auto* action = new FadeIn();
    action->initWithDuration(d, 255);
    return autoreleased(action);
}

// The reversed fade keeps a pointer to this action and asks it for its starting opacity later,
// when the reversed fade itself starts. This action should therefore have been started by then.
FadeTo* FadeIn::reverse() const {
    auto* action = FadeOut::create(_duration);
    action->setReverseAction(const_cast<FadeIn*>(this));
    return action;
}

void FadeIn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    // Decided at start rather than in create, since the linked action's starting opacity is known
    // once it has run. Without a link the fade goes to full opacity.
    _toOpacity = _reverseAction ? _reverseAction->getFromOpacity() : 255;
    _fromOpacity = target->getOpacity();
}

FadeOut* FadeOut::create(float d) {
    auto* action = new FadeOut();
    action->initWithDuration(d, 0);
    return autoreleased(action);
}

// Mirrors FadeIn::reverse. If this fade-out began at opacity 180, the fade-in made here ends at
// 180 instead of 255.
FadeTo* FadeOut::reverse() const {
    auto* action = FadeIn::create(_duration);
    action->setReverseAction(const_cast<FadeOut*>(this));
    return action;
}

void FadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    // A fade-in that began at 100 is undone by fading to 100; an unlinked fade-out goes to 0.
    _toOpacity = _reverseAction ? _reverseAction->getFromOpacity() : 0;
    _fromOpacity = target->getOpacity();
}

// ---- TintTo / TintBy ---------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->initWithDuration(duration);
    action->_to = color;
    return autoreleased(action);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _from = target->getColor();
}

void TintTo::update(float time) {
    if (!_target)
        return;
    // Channels are interpolated separately from the colour saved at start, so rounding does not
    // build up from frame to frame.
    auto channel = [time](uint8_t from, uint8_t to) { return toByte(from + (static_cast<float>(to) - from) * time); };
    _target->setColor(Color3B(channel(_from.r, _to.r), channel(_from.g, _to.g), channel(_from.b, _to.b)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* action = new TintBy();
    action->initWithDuration(duration);
    action->_deltaR = deltaRed;
    action->_deltaG = deltaGreen;
    action->_deltaB = deltaBlue;
    return autoreleased(action);
}

// Negation promotes to int, hence the casts back. Run after the original, a delta of -50 that took
// red from 100 to 50 becomes +50 and returns it to 100.
TintBy* TintBy::reverse() const {
    return create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                  static_cast<int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    // The deltas are relative to this colour, so running the action again shifts the target
    // further from where it then stands.
    const Color3B color = target->getColor();
    _fromR = color.r;
    _fromG = color.g;
    _fromB = color.b;
}

void TintBy::update(float time) {
    if (!_target)
        return;
    // Red 100 with a delta of -50 gives 75 at time 0.5. Sums outside 0 to 255 wrap in toByte.
    _target->setColor(
        Color3B(toByte(_fromR + _deltaR * time), toByte(_fromG + _deltaG * time), toByte(_fromB + _deltaB * time)));
}

// ---- ActionTween -----------------------------------------------------------------------------

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    auto* action = new ActionTween();
    action->initWithDuration(duration);
    action->_key = key;
    action->_from = from;
    action->_to = to;
    return autoreleased(action);
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _delta = _to - _from;
}

// The argument is progress, not frame time. Counting back from the end makes progress 1 yield _to
// exactly; from 10 to 20, progress 0.25 gives 20 - 10 * 0.75 = 12.5.
void ActionTween::update(float dt) {
    // A target that does not implement the delegate, or a null one, fails the cast and the update
    // does nothing.
    if (auto* receiver = dynamic_cast<ActionTweenDelegate*>(_target))
        receiver->updateTweenAction(_to - _delta * (1 - dt), _key);
}

} // namespace engine
