/*
 * Plays an action backwards by mirroring the progress it is given. The wrapper retains the inner
 * action and takes over its duration; starting, stopping and updating are passed on to it, with a
 * time of 0.25 reaching it as 0.75. Copies are built around a clone of the inner action, so two
 * wrappers do not drive the same one.
 */
#include "engine/actions/ReverseTime.h"

#include "engine/base/RefOwnership.h"

namespace engine {

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    auto* reversed = new ReverseTime();
    if (!reversed->initWithAction(action)) {
        delete reversed;
        return nullptr;
    }
    reversed->autorelease();
    return reversed;
}

bool ReverseTime::initWithAction(FiniteTimeAction* action) {
    // Wrapping itself would make update call itself without end.
    if (!action || action == this)
        return false;
    ActionInterval::initWithDuration(action->getDuration());
    assignRetained(_other, action);
    return true;
}

ReverseTime::~ReverseTime() {
    if (_other)
        _other->release();
}

ReverseTime* ReverseTime::clone() const {
    FiniteTimeAction* inner = _other ? _other->clone() : nullptr;
    return inner ? create(inner) : nullptr;
}

// Two reversals cancel out, so an interval comes back as a bare clone without a wrapper.
ActionInterval* ReverseTime::reverse() const {
    FiniteTimeAction* inner = _other ? _other->clone() : nullptr;
    if (auto* interval = dynamic_cast<ActionInterval*>(inner))
        return interval;
    return clone();
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_other)
        _other->startWithTarget(target);
}

void ReverseTime::stop() {
    if (_other)
        _other->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float time) {
    if (_other)
        _other->update(1.0f - time);
}

float ReverseTime::getAmplitudeRate() {
    auto* inner = dynamic_cast<ActionInterval*>(_other);
    return inner ? inner->getAmplitudeRate() : 0.0f;
}

void ReverseTime::setAmplitudeRate(float rate) {
    if (auto* inner = dynamic_cast<ActionInterval*>(_other))
        inner->setAmplitudeRate(rate);
}

} // namespace engine
