/*
 * Wraps an interval action so that its progress runs along a curve instead of evenly. The wrapper
 * takes the inner action's duration and is the one being stepped; its update bends the time
 * through a function from easing and hands the result to the inner action's update. Start and stop
 * are passed on, so both share one target. Most classes are generated by three macros, according
 * to whether their curve takes a rate, a period or no parameter. Cloning and reversing wrap a
 * cloned or reversed inner action in a new ease.
 */
#include "engine/actions/ActionEase.h"

#include "engine/actions/Easing.h"

namespace engine {

namespace {

// Finishes a newly allocated ease that has no curve parameter. It owns the object until init
// succeeds: a null action deletes it and gives nullptr, otherwise it is returned autoreleased.
template <class T>
T* easeOf(T* ease, ActionInterval* action) {
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

// The same for eases with one float, which is a rate for the rate eases and a period for the
// elastic ones; the type of T decides which initWithAction receives it.
template <class T>
T* rateEaseOf(T* ease, ActionInterval* action, float rate) {
    if (!ease->initWithAction(action, rate)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

} // namespace

// ---- ActionEase -------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    // Refused before anything changes, so an ease that already has an inner action keeps it.
    if (!action)
        return false;
    // Equal durations let the wrapper's progress from 0 to 1 stand for the whole of the inner
    // action.
    ActionInterval::initWithDuration(action->getDuration());
    // Retained before the old one is released: if both are the same object, releasing first could
    // destroy it. This order also makes a second init possible.
    action->retain();
    if (_inner)
        _inner->release();
    _inner = action;
    return true;
}

ActionEase::~ActionEase() {
    if (_inner)
        _inner->release();
}

// Expects a successful initWithAction beforehand, since _inner is used unchecked here and in
// update. The create functions return nullptr rather than an ease without an inner action.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(_target);
}

void ActionEase::stop() {
    // The inner action stops first, so it can still do its own clean-up on the target, such as
    // restoring visibility after a blink.
    if (_inner)
        _inner->stop();
    ActionInterval::stop();
}

// The plain base is linear and passes progress unchanged. Derived eases replace this with a curve;
// the inner action's step is not used, so its own clock does not advance from here.
void ActionEase::update(float time) { _inner->update(time); }

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    if (!ActionEase::initWithAction(action))
        return false;
    // Stored after the base has accepted the action, so a refused call leaves the previous rate.
    _rate = rate;
    return true;
}

// The period is handed to the curve at each update. The generated one-argument create functions
// supply 0.3.
bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    if (!ActionEase::initWithAction(action))
        return false;
    _period = period;
    return true;
}

// ---- rate eases -----------------------------------------------------------------------------

#define ENGINE_RATE_EASE(Name, Reverse, curve)                                                                         \
    Name* Name::create(ActionInterval* action, float rate) { return rateEaseOf(new Name(), action, rate); }            \
    void Name::update(float time) { _inner->update(easing::curve(time, _rate)); }                                      \
    Name* Name::clone() const { return _inner ? create(_inner->clone(), _rate) : nullptr; }                            \
    EaseRateAction* Name::reverse() const {                                                                            \
        ActionInterval* inner = _inner ? _inner->reverse() : nullptr;                                                  \
        return inner ? Reverse::create(inner, 1 / _rate) : nullptr;                                                    \
    }
// The arguments are the class, the class its reverse builds, and the curve function in easing. The
// rate eases reverse into their own class with the reciprocal rate: 2 becomes 0.5, and reversing
// again restores 2. The elastic and plain tables below instead pair each In with its Out, while
// InOut pairs with itself; elastic keeps its period. In every table, reverse gives nullptr when
// the inner action has no inverse.
ENGINE_RATE_EASE(EaseIn, EaseIn, easeIn)
ENGINE_RATE_EASE(EaseOut, EaseOut, easeOut)
ENGINE_RATE_EASE(EaseInOut, EaseInOut, easeInOut)
#undef ENGINE_RATE_EASE

// ---- elastic eases ---------------------------------------------------------------------------

#define ENGINE_ELASTIC_EASE(Name, Reverse, curve)                                                                      \
    Name* Name::create(ActionInterval* action) { return create(action, 0.3f); }                                        \
    Name* Name::create(ActionInterval* action, float period) { return rateEaseOf(new Name(), action, period); }        \
    void Name::update(float time) { _inner->update(easing::curve(time, _period)); }                                    \
    Name* Name::clone() const { return _inner ? create(_inner->clone(), _period) : nullptr; }                          \
    EaseElastic* Name::reverse() const {                                                                               \
        ActionInterval* inner = _inner ? _inner->reverse() : nullptr;                                                  \
        return inner ? Reverse::create(inner, _period) : nullptr;                                                      \
    }
ENGINE_ELASTIC_EASE(EaseElasticIn, EaseElasticOut, elasticIn)
ENGINE_ELASTIC_EASE(EaseElasticOut, EaseElasticIn, elasticOut)
ENGINE_ELASTIC_EASE(EaseElasticInOut, EaseElasticInOut, elasticInOut)
#undef ENGINE_ELASTIC_EASE

// ---- eases without a parameter -------------------------------------------------------------

#define ENGINE_PLAIN_EASE(Name, Base, Reverse, curve)                                                                  \
    Name* Name::create(ActionInterval* action) { return easeOf(new Name(), action); }                                  \
    void Name::update(float time) { _inner->update(easing::curve(time)); }                                             \
    Name* Name::clone() const { return _inner ? create(_inner->clone()) : nullptr; }                                   \
    Base* Name::reverse() const {                                                                                      \
        ActionInterval* inner = _inner ? _inner->reverse() : nullptr;                                                  \
        return inner ? Reverse::create(inner) : nullptr;                                                               \
    }
ENGINE_PLAIN_EASE(EaseBounceIn, EaseBounce, EaseBounceOut, bounceIn)
ENGINE_PLAIN_EASE(EaseBounceOut, EaseBounce, EaseBounceIn, bounceOut)
ENGINE_PLAIN_EASE(EaseBounceInOut, EaseBounce, EaseBounceInOut, bounceInOut)
ENGINE_PLAIN_EASE(EaseExponentialIn, ActionEase, EaseExponentialOut, exponentialIn)
ENGINE_PLAIN_EASE(EaseExponentialOut, ActionEase, EaseExponentialIn, exponentialOut)
ENGINE_PLAIN_EASE(EaseExponentialInOut, ActionEase, EaseExponentialInOut, exponentialInOut)
ENGINE_PLAIN_EASE(EaseSineIn, ActionEase, EaseSineOut, sineIn)
ENGINE_PLAIN_EASE(EaseSineOut, ActionEase, EaseSineIn, sineOut)
ENGINE_PLAIN_EASE(EaseSineInOut, ActionEase, EaseSineInOut, sineInOut)
ENGINE_PLAIN_EASE(EaseBackIn, ActionEase, EaseBackOut, backIn)
ENGINE_PLAIN_EASE(EaseBackOut, ActionEase, EaseBackIn, backOut)
ENGINE_PLAIN_EASE(EaseBackInOut, ActionEase, EaseBackInOut, backInOut)
ENGINE_PLAIN_EASE(EaseQuadraticActionIn, ActionEase, EaseQuadraticActionOut, quadraticIn)
ENGINE_PLAIN_EASE(EaseQuadraticActionOut, ActionEase, EaseQuadraticActionIn, quadraticOut)
ENGINE_PLAIN_EASE(EaseQuadraticActionInOut, ActionEase, EaseQuadraticActionInOut, quadraticInOut)
ENGINE_PLAIN_EASE(EaseCubicActionIn, ActionEase, EaseCubicActionOut, cubicIn)
ENGINE_PLAIN_EASE(EaseCubicActionOut, ActionEase, EaseCubicActionIn, cubicOut)
ENGINE_PLAIN_EASE(EaseCubicActionInOut, ActionEase, EaseCubicActionInOut, cubicInOut)
ENGINE_PLAIN_EASE(EaseQuarticActionIn, ActionEase, EaseQuarticActionOut, quarticIn)
ENGINE_PLAIN_EASE(EaseQuarticActionOut, ActionEase, EaseQuarticActionIn, quarticOut)
ENGINE_PLAIN_EASE(EaseQuarticActionInOut, ActionEase, EaseQuarticActionInOut, quarticInOut)
ENGINE_PLAIN_EASE(EaseQuinticActionIn, ActionEase, EaseQuinticActionOut, quinticIn)
ENGINE_PLAIN_EASE(EaseQuinticActionOut, ActionEase, EaseQuinticActionIn, quinticOut)
ENGINE_PLAIN_EASE(EaseQuinticActionInOut, ActionEase, EaseQuinticActionInOut, quinticInOut)
ENGINE_PLAIN_EASE(EaseCircleActionIn, ActionEase, EaseCircleActionOut, circleIn)
ENGINE_PLAIN_EASE(EaseCircleActionOut, ActionEase, EaseCircleActionIn, circleOut)
ENGINE_PLAIN_EASE(EaseCircleActionInOut, ActionEase, EaseCircleActionInOut, circleInOut)
#undef ENGINE_PLAIN_EASE

// ---- Bezier ease ----------------------------------------------------------------------------

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) { return easeOf(new EaseBezierAction(), action); }

// Call this after create, which takes no curve values. A change made while running shows at the
// next update, because the values are read afresh each time.
void EaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3) {
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

// The four values come first and the progress last; the result goes to the inner action as its
// progress.
void EaseBezierAction::update(float time) { _inner->update(easing::bezier(_p0, _p1, _p2, _p3, time)); }

EaseBezierAction* EaseBezierAction::clone() const {
    if (!_inner)
        return nullptr;
    EaseBezierAction* copy = create(_inner->clone());
    // The curve values are not part of create, so without this line the copy would run with
    // whatever a new object starts with.
    copy->setBezierParamer(_p0, _p1, _p2, _p3);
    return copy;
}

EaseBezierAction* EaseBezierAction::reverse() const {
    // An inner action that cannot be reversed ends the attempt here, before a new wrapper is
    // allocated.
    ActionInterval* inner = _inner ? _inner->reverse() : nullptr;
    if (!inner)
        return nullptr;
    EaseBezierAction* copy = create(inner);
    copy->setBezierParamer(_p3, _p2, _p1, _p0);
    return copy;
}

} // namespace engine
