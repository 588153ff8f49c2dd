/*
 * Gives the base action its target bookkeeping and builds two wrappers on it. One passes scaled
 * frame time to an inner interval action; the other moves its target so that a followed node stays
 * mid-screen. Both are made through a static create that returns an autoreleased object, or
 * nullptr when the wrapped action or node is null. Both retain what they wrap and release it in
 * the destructor. The target itself is a plain pointer, set by startWithTarget and cleared by
 * stop.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"

namespace engine {

// ---- Action -------------------------------------------------------------------

void Action::startWithTarget(Node* target) { _originalTarget = _target = target; }

// _originalTarget is kept, so getOriginalTarget still answers after a stop.
void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

// ---- Speed --------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) {
    auto* object = new Speed();
    if (object->initWithAction(action, speed)) {
        object->autorelease();
        return object;
    }
    // A failed init has retained nothing, so the destructor finds a null inner action and releases
    // nothing.
    delete object;
    return nullptr;
}

bool Speed::initWithAction(ActionInterval* action, float speed) {
    if (!action)
        return false;
    action->retain();
    _innerAction = action;
    _speed = speed;
    return true;
}

Speed::~Speed() {
    if (_innerAction)
        _innerAction->release();
}

void Speed::setInnerAction(ActionInterval* action) { assignRetained(_innerAction, action); }

// The inner action is cloned too, because it carries its own target and progress and cannot be
// shared by two running wrappers.
Speed* Speed::clone() const { return _innerAction ? create(_innerAction->clone(), _speed) : nullptr; }

Speed* Speed::reverse() const {
    // An inner action without an inverse returns nullptr, and so does the wrapper.
    ActionInterval* inner = _innerAction ? _innerAction->reverse() : nullptr;
    return inner ? create(inner, _speed) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_innerAction)
        _innerAction->startWithTarget(target);
}

void Speed::stop() {
    if (_innerAction)
        _innerAction->stop();
    Action::stop();
}

void Speed::step(float dt) {
    // With a speed of 2, a frame of 0.02 s advances the inner action by 0.04 s; a speed of 0 holds
    // it still.
    if (_innerAction)
        _innerAction->step(dt * _speed);
}

// Completion follows the inner action's own clock, so the real running time depends on the speed.
// Without an inner action it is done at once.
bool Speed::isDone() const { return !_innerAction || _innerAction->isDone(); }

// ---- Follow -------------------------------------------------------------------

Follow* Follow::create(Node* followedNode, const Rect& rect) {
    auto* object = new Follow();
    if (object->initWithTarget(followedNode, rect)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

bool Follow::initWithTarget(Node* followedNode, const Rect& rect) {
    if (!followedNode)
        return false;
    followedNode->retain();
    _followedNode = followedNode;
    _worldRect = rect;
    _boundarySet = !rect.equals(Rect::ZERO);
    _boundaryFullyCovered = false;

    const Size winSize = Director::getInstance()->getWinSize();
    _fullScreenSize = Vec2(winSize.width, winSize.height);
    _halfScreenSize = _fullScreenSize * 0.5f;

    if (_boundarySet) {
        // The limits are positions of the target, hence the negated signs. For a world from x = 0
        // to 1000 and a screen 480 wide, left is -520 and right is 0.
        _leftBoundary = -((rect.origin.x + rect.size.width) - _fullScreenSize.x);
        _rightBoundary = -rect.origin.x;
        _topBoundary = -rect.origin.y;
        _bottomBoundary = -((rect.origin.y + rect.size.height) - _fullScreenSize.y);
        // A world smaller than the screen: keep it centred.
        if (_rightBoundary < _leftBoundary)
            _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) / 2;
        if (_topBoundary < _bottomBoundary)
            _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2;
        // Both axes have collapsed to a single position, so there is no room to scroll and step
        // returns early.
        if (_topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary)
            _boundaryFullyCovered = true;
    }
    return true;
}

Follow::~Follow() {
    if (_followedNode)
        _followedNode->release();
}

Follow* Follow::clone() const { return create(_followedNode, _worldRect); }

Follow* Follow::reverse() const { return clone(); }

void Follow::step(float) {
    if (!_target || !_followedNode)
        return;
    const Vec2 followed = _followedNode->getPosition();
    if (_boundarySet) {
        if (_boundaryFullyCovered)
            return;
        // With a 480 wide screen, a node at x = 600 asks for 240 - 600 = -360. At x = 900 it asks
        // for -660, which a left limit of -520 holds back. The clamp needs low <= high, which
        // initWithTarget ensures by merging crossed limits.
        const Vec2 wanted = _halfScreenSize - followed;
        _target->setPosition(std::clamp(wanted.x, _leftBoundary, _rightBoundary),
                             std::clamp(wanted.y, _bottomBoundary, _topBoundary));
    } else {
        _target->setPosition(_halfScreenSize - followed);
    }
}

// There is no duration: following ends when the followed node stops running.
bool Follow::isDone() const { return !_followedNode || !_followedNode->isRunning(); }

void Follow::stop() {
    _target = nullptr;
    Action::stop();
}

} // namespace engine
