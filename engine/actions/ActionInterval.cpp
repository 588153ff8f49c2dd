/*
 * Implements actions that last for a time and the containers that combine them. step turns elapsed
 * seconds into progress from 0 to 1 and passes it to update; Sequence, Spawn, Repeat and
 * TargetedAction rescale or forward that progress to their children's update, while RepeatForever
 * steps its child directly. A container retains its children and releases them in its destructor.
 * startWithTarget has to come before the first update, since it sets the state that update relies
 * on, and a clone or reverse that a child cannot supply makes the container's result null.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/RefOwnership.h"

namespace engine {

namespace {

// Stands in for a missing second action: does nothing at once.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create() { return autoreleased(new ExtraAction()); }
    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
};

// Sequence and Spawn build a list as a left-leaning chain of pairs; a short list is
// padded with do-nothing actions so there is always a pair.
template <class Pair>
Pair* chainInPairs(const Vector<FiniteTimeAction*>& actions) {
    // Four actions a, b, c, d become (((a, b), c), d). A null entry makes its pair null, and with
    // it each later pair, so the whole result is null.
    const std::size_t count = actions.size();
    if (count == 0)
        return Pair::createWithTwoActions(ExtraAction::create(), ExtraAction::create());
    FiniteTimeAction* previous = actions.at(0);
    if (count == 1)
        return Pair::createWithTwoActions(previous, ExtraAction::create());
    // Stops before the last entry, which the return below pairs up. Writing i + 1 < count avoids
    // subtracting from an unsigned count; with two actions the loop does not run.
    for (std::size_t i = 1; i + 1 < count; ++i)
        previous = Pair::createWithTwoActions(previous, actions.at(i));
    return Pair::createWithTwoActions(previous, actions.at(count - 1));
}

template <class Pair>
Pair* initPairOrDrop(Pair* pair, FiniteTimeAction* one, FiniteTimeAction* two) {
    // A pair that failed to init is not in the autorelease pool yet, so it is deleted directly.
    // Its destructor then meets empty child slots, which is why it tests them for null.
    if (!pair->initWithTwoActions(one, two)) {
        delete pair;
        return nullptr;
    }
    return autoreleased(pair);
}

} // namespace

// ---- ActionInterval ---------------------------------------------------------------

bool ActionInterval::initWithDuration(float d) {
    // A zero duration would divide by zero when steps compute progress.
    _duration = std::abs(d) <= FLT_EPSILON ? FLT_EPSILON : d;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration; }

// The first step after a start ignores dt and applies progress 0, so time that passed before the
// action began is not counted. With a duration of 2, steps of 0.5 give 0, 0.25, 0.5 and so on.
void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    // initWithDuration replaces only values near zero, so a negative duration can reach this
    // point; the lower bound keeps the divisor positive.
    const float duration = std::max(_duration, FLT_EPSILON);
    // The clamp makes the last update exactly 1 when a long step overshoots the end.
    update(std::max(0.0f, std::min(1.0f, _elapsed / duration)));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

// ---- Sequence ---------------------------------------------------------------------

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return initPairOrDrop(new Sequence(), one, two);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) { return chainInPairs<Sequence>(actions); }

bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    // Checked before anything is stored, so a failed init leaves the pair without children. This
    // is also how a null clone of a child ends up as a null clone of the Sequence.
    if (!one || !two)
        return false;
    ActionInterval::initWithDuration(one->getDuration() + two->getDuration());
    assignRetained(_actions[0], one);
    assignRetained(_actions[1], two);
    return true;
}

Sequence::~Sequence() {
    if (_actions[0])
        _actions[0]->release();
    if (_actions[1])
        _actions[1]->release();
}

Sequence* Sequence::clone() const { return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone()); }

Sequence* Sequence::reverse() const {
    FiniteTimeAction* two = _actions[1]->reverse();
    FiniteTimeAction* one = _actions[0]->reverse();
    // The children change places as well as direction: (a, b) becomes (reverse of b, reverse of
    // a).
    return (one && two) ? createWithTwoActions(two, one) : nullptr;
}

void Sequence::startWithTarget(Node* target) {
    // _split is the share of the whole time that belongs to the first action. Durations of 1 and 3
    // give 0.25; an instant first action gives 0, so update goes straight to the second and runs
    // the first on the way.
    if (_duration > FLT_EPSILON)
        _split = _actions[0]->getDuration() > FLT_EPSILON ? _actions[0]->getDuration() / _duration : 0.0f;
    ActionInterval::startWithTarget(target);
    // No child has been started yet, which lets update notice a first action that was jumped over.
    _last = -1;
}

void Sequence::stop() {
    // Only the child that is running needs a stop; update has already stopped the other when it
    // switched.
    if (_last != -1 && _actions[_last])
        _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    int found = 0;
    float newT = 0.0f;
    if (t < _split) {
        found = 0;
        newT = _split != 0.0f ? t / _split : 1.0f;
    } else {
        found = 1;
        // Rescales t to the second action's own progress. With _split 0.25, t = 0.5 gives 0.25 /
        // 0.75, about 0.33. A _split of 1 leaves the second no time, so it goes straight to its
        // end instead of dividing by zero.
        newT = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
    }

    if (found == 1) {
        if (_last == -1) {
            // The first action was skipped over: run it to its end first.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // The last update of the first action probably fell short of 1, so it is completed
            // before the second starts.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Going backwards (a reversed time line).
        _actions[1]->update(0.0f);
        _actions[1]->stop();
    }

    // An instant action that already ran must not run again.
    if (found == _last && _actions[found]->isDone())
        return;
    if (found != _last)
        _actions[found]->startWithTarget(_target);
    _actions[found]->update(newT);
    _last = found;
}

// ---- Spawn ------------------------------------------------------------------------

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return initPairOrDrop(new Spawn(), one, two);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) { return chainInPairs<Spawn>(actions); }

bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two)
        return false;
    const float d1 = one->getDuration();
    const float d2 = two->getDuration();
    // Both children run together, so the longer one sets the duration.
    ActionInterval::initWithDuration(std::max(d1, d2));
    assignRetained(_one, one);
    assignRetained(_two, two);
    // The shorter child is padded with a delay so that both last equally long and can share the
    // same t. With durations of 3 and 1, _two becomes a Sequence of the second action and a delay
    // of 2. The Sequence retains the action before the slot gives up its own reference, so the
    // action survives the swap.
    if (d1 > d2)
        assignRetained(_two,
                       static_cast<FiniteTimeAction*>(Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2))));
    else if (d1 < d2)
        assignRetained(_one,
                       static_cast<FiniteTimeAction*>(Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1))));
    return true;
}

Spawn::~Spawn() {
    if (_one)
        _one->release();
    if (_two)
        _two->release();
}

Spawn* Spawn::clone() const { return createWithTwoActions(_one->clone(), _two->clone()); }

Spawn* Spawn::reverse() const {
    FiniteTimeAction* one = _one->reverse();
    FiniteTimeAction* two = _two->reverse();
    return (one && two) ? createWithTwoActions(one, two) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop() {
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    _one->update(t);
    _two->update(t);
}

// ---- Repeat -----------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* repeat = new Repeat();
    if (!repeat->initWithAction(action, times)) {
        delete repeat;
        return nullptr;
    }
    return autoreleased(repeat);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action)
        return false;
    // Inner duration 2 repeated 4 times gives 8, so each run takes 0.25 of the progress.
    ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    _times = times;
    assignRetained(_innerAction, action);
    _total = 0;
    return true;
}

Repeat::~Repeat() {
    if (_innerAction)
        _innerAction->release();
}

// Swaps the action only; _duration and _times stay as initWithAction set them.
void Repeat::setInnerAction(FiniteTimeAction* action) { assignRetained(_innerAction, action); }

Repeat* Repeat::clone() const { return create(_innerAction->clone(), _times); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* inner = _innerAction->reverse();
    return inner ? create(inner, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    _total = 0;
    // _nextDt is the progress at which the current run ends, here the first one.
    _nextDt = _innerAction->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float dt) {
    if (dt >= _nextDt) {
        // Catches up when one step spans several runs. With 4 runs of 0.25 each and dt = 0.6, it
        // ends two runs, moves _nextDt to 0.75 and leaves 0.4 of the third for innerFraction. The
        // test on _total bounds the loop when the inner duration is 0 and _nextDt stays at 0.
        while (dt >= _nextDt && _total < _times) {
            _innerAction->update(1.0f);
            _total++;
            _innerAction->stop();
            // Restarts the inner action even after the last run, which is why it is stopped once
            // more when _total reaches _times.
            _innerAction->startWithTarget(_target);
            _nextDt = _innerAction->getDuration() / _duration * static_cast<float>(_total + 1);
        }
        // The last run ends exactly at 1 even when float steps fall short.
        if (std::fabs(dt - 1.0f) < FLT_EPSILON && _total < _times) {
            _innerAction->update(1.0f);
            _total++;
        }
        // An instant action has no duration: all its runs happen on the first step.
        if (_total == _times)
            _innerAction->stop();
        else
            _innerAction->update(innerFraction(dt));
    } else {
        _innerAction->update(innerFraction(dt));
    }
}

// Counts finished runs, not elapsed time; with _times at 0 the action is done at once.
bool Repeat::isDone() const { return _total == _times; }

// Where the running loop stands, in the inner action's own time: the part of
// dt past the loops already ended, scaled up from the Repeat's time.
float Repeat::innerFraction(float dt) const {
    const float loopLength = _innerAction->getDuration() / _duration;
    // Written as a negated test so that a NaN length also takes this way out, along with an inner
    // action of zero length.
    if (!(loopLength > 0.0f))
        return 1.0f;
    return std::clamp(dt / loopLength - static_cast<float>(_total), 0.0f, 1.0f);
}

// ---- RepeatForever --------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* repeat = new RepeatForever();
    if (!repeat->initWithAction(action)) {
        delete repeat;
        return nullptr;
    }
    return autoreleased(repeat);
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action)
        return false;
    assignRetained(_innerAction, action);
    return true;
}

RepeatForever::~RepeatForever() {
    if (_innerAction)
        _innerAction->release();
}

void RepeatForever::setInnerAction(ActionInterval* action) { assignRetained(_innerAction, action); }

RepeatForever* RepeatForever::clone() const { return create(_innerAction->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* inner = _innerAction->reverse();
    return inner ? create(inner) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    _innerAction->step(dt);
    // An inner action without duration has no overshoot to work out; it is simply stepped again
    // next time.
    if (_innerAction->isDone() && _innerAction->getDuration() > 0) {
        float diff = _innerAction->getElapsed() - _innerAction->getDuration();
        // Drops whole loops from a very long step: with duration 1 and elapsed 3.5, diff goes from
        // 2.5 to 0.5, and the loops in between are not played.
        if (diff > _innerAction->getDuration())
            diff = std::fmod(diff, _innerAction->getDuration());
        _innerAction->startWithTarget(_target);
        // The first step after a start applies t = 0; then carry the overshoot.
        _innerAction->step(0.0f);
        _innerAction->step(diff);
    }
}

// ---- DelayTime, TargetedAction ------------------------------------------------------

DelayTime* DelayTime::create(float d) {
    auto* action = new DelayTime();
    action->initWithDuration(d);
    return autoreleased(action);
}

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    auto* targeted = new TargetedAction();
    if (!targeted->initWithTarget(target, action)) {
        delete targeted;
        return nullptr;
    }
    return autoreleased(targeted);
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (!action)
        return false;
    // Takes over the inner duration, so update can pass its progress on unchanged.
    ActionInterval::initWithDuration(action->getDuration());
    // The node is retained, so it stays alive as long as this action does.
    assignRetained(_forcedTarget, target);
    assignRetained(_action, action);
    return true;
}

TargetedAction::~TargetedAction() {
    if (_forcedTarget)
        _forcedTarget->release();
    if (_action)
        _action->release();
}

void TargetedAction::setForcedTarget(Node* forcedTarget) { assignRetained(_forcedTarget, forcedTarget); }

// The copy works on the same node, and only the inner action is cloned.
TargetedAction* TargetedAction::clone() const { return create(_forcedTarget, _action->clone()); }

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* inner = _action->reverse();
    return inner ? create(_forcedTarget, inner) : nullptr;
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action starts on the forced target; the target passed in goes to the base class
    // alone.
    _action->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() { _action->stop(); }

void TargetedAction::update(float time) { _action->update(time); }

} // namespace engine
