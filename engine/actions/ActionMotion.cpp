// Interval actions that move, turn, scale and skew their target.

#include <cmath>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefOwnership.h"

namespace engine {

namespace {

// Cubic Bernstein form. The four weights add up to 1, so t = 0 gives a, t = 1 gives d, and b and c
// only pull the curve between them. With 0, 0, 10, 10 at t = 0.5 the weights are 0.125, 0.375,
// 0.375, 0.125 and the result is 5.
float bezierAt(float a, float b, float c, float d, float t) {
    return std::pow(1 - t, 3.0f) * a + 3 * t * std::pow(1 - t, 2.0f) * b + 3 * std::pow(t, 2.0f) * (1 - t) * c +
           std::pow(t, 3.0f) * d;
}

// Moves on one node stack: carry what others changed since our last step.
void stepOnStack(Node& target, Vec2& start, Vec2& previous, const Vec2& offset) {
    // Whatever moved the node since our last write is folded into start, which shifts the rest of
    // the path. If we last wrote x = 10 and the node now stands at 13, start moves by 3. This has
    // to happen before the new position is built from start.
    start += target.getPosition() - previous;
    const Vec2 newPosition = start + offset;
    target.setPosition(newPosition);
    // The next call measures outside movement against this value, so it must be the position just
    // written, including start.
    previous = newPosition;
}

// A turn is either the 3D rotation or the two skew angles of a 2D node.
Vec3 rotationOf(const Node& target, bool is3D) {
    // In the 2D case x and y carry the two skew angles and z is a filler of 0, which lets the
    // callers do one Vec3 calculation for both kinds.
    return is3D ? target.getRotation3D() : Vec3(target.getRotationSkewX(), target.getRotationSkewY(), 0);
}

// Writes back through the same properties that rotationOf reads, so both must be called with the
// same is3D. The 2D branch ignores angle.z.
void turnTo(Node& target, bool is3D, const Vec3& angle) {
    if (is3D) {
        target.setRotation3D(angle);
    } else {
        target.setRotationSkewX(angle.x);
        target.setRotationSkewY(angle.y);
    }
}

// An angle brought into (-360, 360) keeping its sign.
float normalisedAngle(float angle) { return angle > 0 ? std::fmod(angle, 360.0f) : std::fmod(angle, -360.0f); }

// The shortest way round from start to destination.
float shortestTurn(float start, float destination) {
    // From 350 to 10 the plain difference is -340, and adding 360 turns it into +20, a short step
    // forward through 360.
    float diff = destination - start;
    if (diff > 180)
        diff -= 360;
    if (diff < -180)
        diff += 360;
    // A difference of exactly 180 or -180 passes both tests unchanged, so a half turn keeps the
    // direction given by the subtraction.
    return diff;
}

} // namespace

// ---- MoveBy / MoveTo ------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    auto* action = create(duration, Vec3(deltaPosition.x, deltaPosition.y, 0));
    // The Vec3 overload goes through initWithDuration, which sets _is3D to true, so the flag can
    // only be cleared after that call.
    action->_is3D = false;
    return action;
}

MoveBy* MoveBy::create(float duration, const Vec3& deltaPosition) {
    auto* action = new MoveBy();
    action->initWithDuration(duration, deltaPosition);
    return autoreleased(action);
}

bool MoveBy::initWithDuration(float duration, const Vec3& deltaPosition) {
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    _is3D = true;
    return true;
}

// Both kinds are copied through the Vec3 overload, which marks the copy as 3D. The flag is
// therefore carried over by hand, otherwise the copy of a 2D move would start writing z.
MoveBy* MoveBy::clone() const {
    auto* copy = create(_duration, _positionDelta);
    copy->_is3D = _is3D;
    return copy;
}

// Negates the displacement, so run after the original it leads back by the same distance from
// wherever the node then is. The flag is copied for the same reason as in clone.
MoveBy* MoveBy::reverse() const {
    auto* copy = create(_duration, -_positionDelta);
    copy->_is3D = _is3D;
    return copy;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    // Both values start equal, so the first update sees outside movement only if the node was
    // moved after this call.
    _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t) {
    if (!_target)
        return;
    // Moves on one node stack: carry what others changed since our last step.
    const Vec3 current = _target->getPosition3D();
    // Two moves can run on one node because each adds the other's movement to its own start. If
    // this action last wrote x = 10 and another one took the node to 15, the start moves on by 5
    // and nothing the other did is undone.
    _startPosition += current - _previousPosition;
    // Computed from the start and the total progress, not from the previous step, so uneven steps
    // or a t that runs past 1 and back still land at the right place.
    const Vec3 newPosition = _startPosition + _positionDelta * t;
    if (_is3D)
        _target->setPosition3D(newPosition);
    else
        _target->setPosition(newPosition.x, newPosition.y);
    // The 2D branch writes only x and y, so the z to remember is the one just read from the node.
    // Remembering newPosition.z could make the next step mistake a z it never wrote for outside
    // movement.
    _previousPosition = _is3D ? newPosition : Vec3(newPosition.x, newPosition.y, current.z);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = create(duration, Vec3(position.x, position.y, 0));
    // As in MoveBy, the Vec2 form is built as a 3D action first and then marked as 2D. The z of 0
    // is a filler and not a destination.
    action->_is3D = false;
    return action;
}

MoveTo* MoveTo::create(float duration, const Vec3& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration, position);
    return autoreleased(action);
}

bool MoveTo::initWithDuration(float duration, const Vec3& position) {
    ActionInterval::initWithDuration(duration);
    // Only the destination is known here. _positionDelta depends on where the node stands when the
    // action begins, so startWithTarget works it out.
    _endPosition = position;
    _is3D = true;
    return true;
}

// Copies the destination and not the distance, so the copy can start from another position and
// still arrive at the same point.
MoveTo* MoveTo::clone() const {
    auto* copy = create(_duration, _endPosition);
    copy->_is3D = _is3D;
    return copy;
}

void MoveTo::startWithTarget(Node* target) {
    // The base call records the start and previous positions that the inherited update needs; this
    // method then only supplies the distance.
    MoveBy::startWithTarget(target);
    if (!target)
        return;
    const Vec3 start = target->getPosition3D();
    // A 2D move gets a z distance of 0, because _endPosition.z is then just the filler from the
    // Vec2 form. From (30, 20) to (100, 20) the distance is (70, 0, 0).
    _positionDelta = _is3D ? _endPosition - start : Vec3(_endPosition.x - start.x, _endPosition.y - start.y, 0);
}

// ---- JumpBy / JumpTo ------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpBy();
    action->initWithDuration(duration, position, height, jumps);
    return autoreleased(action);
}

bool JumpBy::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    ActionInterval::initWithDuration(duration);
    _delta = position;
    _height = height;
    _jumps = jumps;
    return true;
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }

// The displacement changes sign but the height does not, so the way back still hops upwards.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _previousPos = _startPosition = target->getPosition();
}

void JumpBy::update(float t) {
    if (!_target)
        return;
    // Progress within the current hop, from 0 up to just below 1. With 2 jumps, t = 0.75 gives
    // fmod(1.5, 1) = 0.5, the top of the second hop.
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    // 4 * frac * (1 - frac) is a parabola that is 0 at both ends of a hop and 1 in its middle, so
    // _height is the peak. A height of 50 at frac = 0.25 gives 37.5. The straight climb of
    // _delta.y is added on top, and at t = 1 frac is 0, so the jump ends on _delta.
    const float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    const float x = _delta.x * t;
    stepOnStack(*_target, _startPosition, _previousPos, Vec2(x, y));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->initWithDuration(duration, position, height, jumps);
    // initWithDuration has put the absolute position into _delta, where it is only a placeholder
    // until startWithTarget. The destination needs its own field because _delta gets overwritten.
    action->_endPosition = position;
    return autoreleased(action);
}

JumpTo* JumpTo::clone() const { return create(_duration, _endPosition, _height, _jumps); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    if (!target)
        return;
    // Needs the _startPosition that JumpBy::startWithTarget has just stored. A destination of x =
    // 100 from a start of x = 30 leaves a _delta.x of 70.
    _delta = _endPosition - _startPosition;
}

// ---- BezierBy / BezierTo --------------------------------------------------------------

BezierBy* BezierBy::create(float t, const BezierConfig& c) {
    auto* action = new BezierBy();
    action->initWithDuration(t, c);
    return autoreleased(action);
}

bool BezierBy::initWithDuration(float t, const BezierConfig& c) {
    ActionInterval::initWithDuration(t);
    _config = c;
    return true;
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

// The same curve walked from its end. The points are re-expressed relative to the old end, and the
// control points swap because the second is now met first. With x values 10, 40 and end 50, the
// reverse has -10 for the first, -40 for the second and -50 for the end.
BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    r.endPosition = -_config.endPosition;
    r.controlPoint_1 = _config.controlPoint_2 + (-_config.endPosition);
    r.controlPoint_2 = _config.controlPoint_1 + (-_config.endPosition);
    return create(_duration, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _previousPosition = _startPosition = target->getPosition();
}

void BezierBy::update(float time) {
    if (!_target)
        return;
    // The curve's first value is 0 because the points in _config are offsets from the start;
    // stepOnStack adds the start position.
    const float x = bezierAt(0, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, time);
    const float y = bezierAt(0, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, time);
    stepOnStack(*_target, _startPosition, _previousPosition, Vec2(x, y));
}

BezierTo* BezierTo::create(float t, const BezierConfig& c) {
    auto* action = new BezierTo();
    action->initWithDuration(t, c);
    // Keeps the absolute points apart from _config, which startWithTarget rewrites as offsets.
    // Each start can then convert afresh from untouched values.
    action->_toConfig = c;
    return autoreleased(action);
}

// Copies from _toConfig, since after a start _config holds offsets that fit only that one run.
BezierTo* BezierTo::clone() const { return create(_duration, _toConfig); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    if (!target)
        return;
    // Turns the absolute points into offsets so that the inherited update can be used as it is.
    // The base call must come first, as it sets _startPosition.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

// ---- RotateTo / RotateBy --------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float dstAngleX, float dstAngleY) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->_dstAngle = Vec3(dstAngleX, dstAngleY, 0);
    return autoreleased(action);
}

RotateTo* RotateTo::create(float duration, float dstAngle) { return create(duration, dstAngle, dstAngle); }

RotateTo* RotateTo::create(float duration, const Vec3& dstAngle3D) {
    auto* action = new RotateTo();
    action->initWithDuration(duration);
    action->_dstAngle = dstAngle3D;
    // Selects which properties rotationOf reads and turnTo writes. The 2D forms leave the flag as
    // it is.
    action->_is3D = true;
    return autoreleased(action);
}

// Goes through the overload that matches the kind, so the copy needs no flag set by hand; the 2D
// overload fills z with 0 again.
RotateTo* RotateTo::clone() const {
    return _is3D ? create(_duration, _dstAngle) : create(_duration, _dstAngle.x, _dstAngle.y);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _startAngle = rotationOf(*target, _is3D);
    // Whole turns are dropped from the start, so they are not unwound on the way. A node at 725
    // with destination 10 starts from 5 and turns by 5.
    _startAngle.x = normalisedAngle(_startAngle.x);
    _startAngle.y = normalisedAngle(_startAngle.y);
    _startAngle.z = normalisedAngle(_startAngle.z);
    // The path may end on an equivalent angle instead of the number asked for: from 350 to 10 the
    // turn is +20 and finishes at 370.
    _diffAngle.x = shortestTurn(_startAngle.x, _dstAngle.x);
    _diffAngle.y = shortestTurn(_startAngle.y, _dstAngle.y);
    _diffAngle.z = shortestTurn(_startAngle.z, _dstAngle.z);
}

void RotateTo::update(float time) {
    if (!_target)
        return;
    turnTo(*_target, _is3D, _startAngle + _diffAngle * time);
}

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->_deltaAngle = Vec3(deltaAngleX, deltaAngleY, 0);
    return autoreleased(action);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) { return create(duration, deltaAngle, deltaAngle); }

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D) {
    auto* action = new RotateBy();
    action->initWithDuration(duration);
    action->_deltaAngle = deltaAngle3D;
    action->_is3D = true;
    return autoreleased(action);
}

RotateBy* RotateBy::clone() const {
    return _is3D ? create(_duration, _deltaAngle) : create(_duration, _deltaAngle.x, _deltaAngle.y);
}

// Negates the turn and uses the overload of the same kind, so a 3D turn stays 3D.
RotateBy* RotateBy::reverse() const {
    return _is3D ? create(_duration, -_deltaAngle) : create(_duration, -_deltaAngle.x, -_deltaAngle.y);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    // Unlike RotateTo, neither the start nor the turn is normalised or shortened, so a delta of
    // 720 really makes two full turns.
    _startAngle = rotationOf(*target, _is3D);
}

void RotateBy::update(float time) {
    if (!_target)
        return;
    // The angle is set from the stored start, so rotation changes made by others during the run
    // are overwritten, unlike the position moves, which stack.
    turnTo(*_target, _is3D, _startAngle + _deltaAngle * time);
}

// ---- ScaleTo / ScaleBy ----------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s, s); }

// The z scale is a target as well, so this form brings z to 1 if it was something else.
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return create(duration, sx, sy, 1.0f); }

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz) {
    auto* action = new ScaleTo();
    action->initWithDuration(duration, sx, sy, sz);
    return autoreleased(action);
}

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz) {
    ActionInterval::initWithDuration(duration);
    // Used as the final scale here, while ScaleBy stores its factors in the same field.
    _end = Vec3(sx, sy, sz);
    return true;
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _end.x, _end.y, _end.z); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _start = Vec3(target->getScaleX(), target->getScaleY(), target->getScaleZ());
    _delta = _end - _start;
}

void ScaleTo::update(float time) {
    if (!_target)
        return;
    _target->setScaleX(_start.x + _delta.x * time);
    _target->setScaleY(_start.y + _delta.y * time);
    _target->setScaleZ(_start.z + _delta.z * time);
}

ScaleBy* ScaleBy::create(float duration, float s) { return create(duration, s, s, s); }

// For a relative scale 1 is the neutral factor, so z keeps its scale.
ScaleBy* ScaleBy::create(float duration, float sx, float sy) { return create(duration, sx, sy, 1.0f); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz) {
    auto* action = new ScaleBy();
    action->initWithDuration(duration, sx, sy, sz);
    return autoreleased(action);
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _end.x, _end.y, _end.z); }

// The inverse factors undo the scaling: 2 becomes 0.5. This requires factors other than 0.
ScaleBy* ScaleBy::reverse() const { return create(_duration, 1 / _end.x, 1 / _end.y, 1 / _end.z); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    if (!target)
        return;
    // Replaces the distance ScaleTo worked out, which took _end as a final scale. A start of 2
    // with factor 1.5 needs a distance of 1, so the inherited update ends at 3.
    _delta = Vec3(_start.x * _end.x - _start.x, _start.y * _end.y - _start.y, _start.z * _end.z - _start.z);
}

// ---- SkewTo / SkewBy ------------------------------------------------------------------

SkewTo* SkewTo::create(float t, float sx, float sy) {
    auto* action = new SkewTo();
    action->initWithDuration(t, sx, sy);
    return autoreleased(action);
}

bool SkewTo::initWithDuration(float t, float sx, float sy) {
    ActionInterval::initWithDuration(t);
    _endSkewX = sx;
    _endSkewY = sy;
    return true;
}

SkewTo* SkewTo::clone() const { return create(_duration, _endSkewX, _endSkewY); }

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    _startSkewX = target->getSkewX();
    // fmod keeps the sign of the value it reduces, so a start of -190 becomes -10 and not 170.
    _startSkewX = _startSkewX > 0 ? std::fmod(_startSkewX, 180.0f) : std::fmod(_startSkewX, -180.0f);
    _deltaX = shortestTurn(_startSkewX, _endSkewX);
    _startSkewY = target->getSkewY();
    _startSkewY = _startSkewY > 0 ? std::fmod(_startSkewY, 360.0f) : std::fmod(_startSkewY, -360.0f);
    _deltaY = shortestTurn(_startSkewY, _endSkewY);
}

void SkewTo::update(float t) {
    if (!_target)
        return;
    _target->setSkewX(_startSkewX + _deltaX * t);
    _target->setSkewY(_startSkewY + _deltaY * t);
}

SkewBy* SkewBy::create(float t, float deltaSkewX, float deltaSkewY) {
    auto* action = new SkewBy();
    action->initWithDuration(t, deltaSkewX, deltaSkewY);
    // The base fields for the end skew are overwritten at every start, so the requested change is
    // kept separately; clone and reverse read it from here.
    action->_skewX = deltaSkewX;
    action->_skewY = deltaSkewY;
    return autoreleased(action);
}

SkewBy* SkewBy::clone() const { return create(_duration, _skewX, _skewY); }

SkewBy* SkewBy::reverse() const { return create(_duration, -_skewX, -_skewY); }

void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    if (!target)
        return;
    // Replaces the shortest turn found by SkewTo, so a change of more than 180 is carried out in
    // full. The inherited update uses only the start and these distances.
    _deltaX = _skewX;
    _deltaY = _skewY;
    // Brings the end fields into line with the actual start, as until now they held the bare
    // change passed to create.
    _endSkewX = _startSkewX + _deltaX;
    _endSkewY = _startSkewY + _deltaY;
}

} // namespace engine
