/*
 * Moves a percentage linearly over an action's duration and passes it to the target when that is a
 * ProgressTimer. ProgressTo picks its start from the target as it starts; ProgressFromTo is given
 * both ends at creation.
 */
#include "engine/drawing/ProgressActions.h"

#include "engine/base/RefOwnership.h"
#include "engine/drawing/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration);
    action->_to = percent;
    return autoreleased(action);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    // On any other node _current keeps the value it had, and the run starts from that.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target))
        _current = timer->getPercentage();
    // A finished bar starts again from empty.
    _from = _current == 100.0f ? 0.0f : _current;
}

void ProgressTo::update(float time) {
    // From 20 to 80, time 0.25 gives 35. The timer clamps what it receives, but _current does not.
    _current = _from + (_to - _from) * time;
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(_current);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration);
    action->_from = fromPercentage;
    action->_to = toPercentage;
    return autoreleased(action);
}

void ProgressFromTo::update(float time) {
    _current = _from + (_to - _from) * time;
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(_current);
}

} // namespace engine
