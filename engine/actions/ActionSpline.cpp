// Cardinal and Catmull-Rom spline actions and their point array.

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefOwnership.h"

namespace engine {

// ---- PointArray -------------------------------------------------------------------

PointArray* PointArray::create(std::size_t capacity) {
    auto* points = new PointArray();
    // Only reserves room; the array still has no points, so count() stays 0 until some are added.
    points->_points.reserve(capacity);
    return autoreleased(points);
}

Vec2 PointArray::getControlPointAtIndex(long index) const {
    if (_points.empty())
        return Vec2::ZERO;
    // Indexes outside the array give the nearest end point. The spline relies on this when it asks
    // for neighbours before the first or after the last point: with 4 points, -1 gives point 0 and
    // 5 gives point 3.
    const long last = static_cast<long>(_points.size()) - 1;
    return _points[static_cast<std::size_t>(std::clamp(index, 0L, last))];
}

PointArray* PointArray::clone() const {
    auto* copy = create(_points.size());
    copy->_points = _points;
    return copy;
}

PointArray* PointArray::reverse() const {
    auto* copy = create(_points.size());
    copy->_points.assign(_points.rbegin(), _points.rend());
    return copy;
}

// Runs from p1 at t = 0 to p2 at t = 1, while p0 and p3 only bend the path. At t = 0.5 with
// tension 0 the weights are -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1. Tension 1
// makes s = 0, so the outer points drop out and the path is a straight line.
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float s = (1 - tension) / 2;
    const float b1 = s * ((-t3 + (2 * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b4 = s * (t3 - t2);
    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

// ---- CardinalSplineTo ---------------------------------------------------------------

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    auto* action = new CardinalSplineTo();
    if (!action->initWithDuration(duration, points, tension)) {
        delete action;
        return nullptr;
    }
    return autoreleased(action);
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension) {
    // Refused before anything is set up; create then deletes the action and returns null, so its
    // callers must check for that.
    if (!points || points->count() == 0)
        return false;
    ActionInterval::initWithDuration(duration);
    // The action holds the given array itself, not a copy, so later changes to its points affect
    // the path. clone passes a cloned array for this reason.
    setPoints(points);
    _tension = tension;
    // One point: the whole time is spent on it.
    _deltaT = points->count() > 1 ? 1.0f / static_cast<float>(points->count() - 1) : 1.0f;
    return true;
}

CardinalSplineTo::~CardinalSplineTo() {
    if (_points)
        _points->release();
}

void CardinalSplineTo::setPoints(PointArray* points) { assignRetained(_points, points); }

CardinalSplineTo* CardinalSplineTo::clone() const {
    return _points ? create(_duration, _points->clone(), _tension) : nullptr;
}

// Reversing the order is enough here because the points are absolute positions.
CardinalSplineTo* CardinalSplineTo::reverse() const {
    return _points ? create(_duration, _points->reverse(), _tension) : nullptr;
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _accumulatedDiff = Vec2::ZERO;
    _previousPosition = target->getPosition();
}

void CardinalSplineTo::update(float time) {
    if (!_target || !_points || _points->count() == 0)
        return;
    long p = 0;
    float lt = 0.0f;
    // At or past the end p is the last index and its following neighbour is clamped to the same
    // point, so lt = 1 gives exactly the last point.
    if (time >= 1.0f) {
        p = static_cast<long>(_points->count()) - 1;
        lt = 1.0f;
    } else {
        // p is the segment and lt the progress inside it. With 4 points _deltaT is 1/3, so time
        // 0.5 gives p = 1 and lt = 0.5, halfway between points 1 and 2.
        p = static_cast<long>(time / _deltaT);
        lt = (time - _deltaT * static_cast<float>(p)) / _deltaT;
    }
    Vec2 newPos =
        cardinalSplineAt(_points->getControlPointAtIndex(p - 1), _points->getControlPointAtIndex(p),
                         _points->getControlPointAtIndex(p + 1), _points->getControlPointAtIndex(p + 2), _tension, lt);
    // Like moves, splines stack with other changes to the position.
    const Vec2 diff = _target->getPosition() - _previousPosition;
    if (diff.x != 0 || diff.y != 0) {
        // The spline position is computed afresh on each update, so outside movement has to be
        // summed up and added again every time, or it would last one step only.
        _accumulatedDiff += diff;
    }
    newPos += _accumulatedDiff;
    updatePosition(newPos);
}

void CardinalSplineTo::updatePosition(const Vec2& newPos) {
    if (_target)
        _target->setPosition(newPos);
    // Includes the accumulated movement, so the next difference holds only what others have
    // changed since.
    _previousPosition = newPos;
}

// ---- CardinalSplineBy ---------------------------------------------------------------

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    auto* action = new CardinalSplineBy();
    if (!action->initWithDuration(duration, points, tension)) {
        delete action;
        return nullptr;
    }
    return autoreleased(action);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    if (!target)
        return;
    _startPosition = target->getPosition();
}

// The points are offsets from the start, which is added here. _previousPosition must hold the sum,
// because update compares it with the node's real position.
void CardinalSplineBy::updatePosition(const Vec2& newPos) {
    const Vec2 p = newPos + _startPosition;
    if (_target)
        _target->setPosition(p);
    _previousPosition = p;
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return _points ? create(_duration, _points->clone(), _tension) : nullptr;
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    if (!_points || _points->count() == 0)
        return nullptr;
    // Relative points walked backwards: from the end back to the start.
    PointArray* copy = _points->clone();
    PointArray* reversed = PointArray::create(copy->count());
    const Vec2 last = copy->getControlPointAtIndex(static_cast<long>(copy->count()) - 1);
    for (long i = static_cast<long>(copy->count()) - 1; i >= 0; --i)
        reversed->addControlPoint(copy->getControlPointAtIndex(i) - last);
    return create(_duration, reversed, _tension);
}

// ---- Catmull-Rom ---------------------------------------------------------------------

CatmullRomTo* CatmullRomTo::create(float dt, PointArray* points) {
    auto* action = new CatmullRomTo();
    if (!action->initWithDuration(dt, points)) {
        delete action;
        return nullptr;
    }
    return autoreleased(action);
}

bool CatmullRomTo::initWithDuration(float dt, PointArray* points) {
    // Same spline with the tension fixed at 0.5, which makes s = 0.25 in cardinalSplineAt.
    return CardinalSplineTo::initWithDuration(dt, points, 0.5f);
}

CatmullRomTo* CatmullRomTo::clone() const { return _points ? create(_duration, _points->clone()) : nullptr; }

CatmullRomBy* CatmullRomBy::create(float dt, PointArray* points) {
    auto* action = new CatmullRomBy();
    if (!action->initWithDuration(dt, points)) {
        delete action;
        return nullptr;
    }
    return autoreleased(action);
}

bool CatmullRomBy::initWithDuration(float dt, PointArray* points) {
    return CardinalSplineTo::initWithDuration(dt, points, 0.5f);
}

CatmullRomBy* CatmullRomBy::clone() const { return _points ? create(_duration, _points->clone()) : nullptr; }

} // namespace engine
