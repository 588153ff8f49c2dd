// Camera actions: a look-at camera kept with the action, and the orbit.

#include <cfloat>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/math/Mat4.h"
#include "engine/math/MathBase.h"

namespace engine {

// Copies the duration and the camera placement but not the target, so the copy has to be started
// on its own.
ActionCamera* ActionCamera::clone() const {
    auto* copy = new ActionCamera();
    copy->initWithDuration(_duration);
    copy->_center = _center;
    copy->_eye = _eye;
    copy->_up = _up;
    copy->autorelease();
    return copy;
}

// The camera runs backwards by the same movement.
ActionCamera* ActionCamera::reverse() const { return clone(); }

void ActionCamera::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Eye, centre or up values set before the start had no target to act on; they are applied
    // here.
    updateTransform();
}

void ActionCamera::setEye(const Vec3& eye) {
    _eye = eye;
    updateTransform();
}

void ActionCamera::setCenter(const Vec3& center) {
    _center = center;
    updateTransform();
}

void ActionCamera::setUp(const Vec3& up) {
    _up = up;
    updateTransform();
}

// Rebuilds the target's additional transform from eye, centre and up. Each setter ends here, so
// changing several values recomputes it several times. An unusable placement returns early and
// leaves the target's previous transform in place.
void ActionCamera::updateTransform() {
    if (!_target)
        return;
    const Vec3 back = _eye - _center;
    const float distance = back.length();
    // Written as a negated comparison so that NaN is rejected along with zero; infinity is caught
    // by the second test.
    if (!(distance > 0.0f) || !std::isfinite(distance))
        return;
    // Looking along the up vector leaves no way to tell up: any other axis will do.
    Vec3 up = _up;
    Vec3 side;
    Vec3::cross(up, back, &side);
    // The cross product's length is distance * |up| * sin(angle), so scaling the limit by both
    // lengths makes this a test of the angle alone. A zero up vector also passes it and gets
    // replaced.
    if (side.length() <= 1e-6f * distance * up.length()) {
        const Vec3 dir = back * (1.0f / distance);
        // Y serves unless the view itself runs nearly along Y, as when looking straight down; then
        // Z is used.
        up = std::fabs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    }
    Mat4 view;
    Mat4::createLookAt(_eye, _center, up, &view);
    // The view puts the centre at the distance in front of the eye; moved
    // back to where it was, the target turns about its centre.
    Mat4 toCenter, fromAnchor, toAnchor;
    Mat4::createTranslation(0.0f, 0.0f, distance, &toCenter);
    const Vec2& anchor = _target->getAnchorPointInPoints();
    Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &toAnchor);
    Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f, &fromAnchor);
    // Read from right to left: anchor to the origin, view, back by the distance, anchor restored.
    // An eye straight in front on Z with up along Y yields the identity.
    const Mat4 turn = toAnchor * toCenter * view * fromAnchor;
    _target->setAdditionalTransform(&turn);
}

OrbitCamera* OrbitCamera::create(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    auto* action = new OrbitCamera();
    action->initWithDuration(t);
    action->_radius = radius;
    action->_deltaRadius = deltaRadius;
    action->_angleZ = angleZ;
    action->_deltaAngleZ = deltaAngleZ;
    action->_angleX = angleX;
    action->_deltaAngleX = deltaAngleX;
    // The deltas are fixed, so they are converted once here. The start angles wait for
    // startWithTarget, where NaN may still be replaced.
    action->_radDeltaZ = degreesToRadians(deltaAngleZ);
    action->_radDeltaX = degreesToRadians(deltaAngleX);
    action->autorelease();
    return action;
}

OrbitCamera* OrbitCamera::clone() const {
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::startWithTarget(Node* target) {
    ActionCamera::startWithTarget(target);
    float r = 0, zenith = 0, azimuth = 0;
    // Measured from the current eye, before update begins to move it. The results overwrite the
    // NaN fields, so later starts and clones use the resolved numbers.
    sphericalRadius(&r, &zenith, &azimuth);
    // NaN means "from where the camera is now".
    if (std::isnan(_radius))
        _radius = r;
    if (std::isnan(_angleZ))
        _angleZ = radiansToDegrees(zenith);
    if (std::isnan(_angleX))
        _angleX = radiansToDegrees(azimuth);
    _radZ = degreesToRadians(_angleZ);
    _radX = degreesToRadians(_angleX);
}

void OrbitCamera::update(float dt) {
    const float zEye = Director::getInstance()->getZEye();
    // The radius is a multiple of the director's eye distance. With radius 1, an eye distance of
    // 500 and both angles 0, the eye sits 500 in front of the centre on Z; at angleZ 90 it sits
    // 500 to the side on X.
    const float r = (_radius + _deltaRadius * dt) * (zEye != 0.0f ? zEye : 1.0f);
    const float za = _radZ + _radDeltaZ * dt;
    const float xa = _radX + _radDeltaX * dt;
    const Vec3 eye(std::sin(za) * std::cos(xa) * r + _center.x, std::sin(za) * std::sin(xa) * r + _center.y,
                   std::cos(za) * r + _center.z);
    setEye(eye);
}

// The inverse of the formula in update: turns the eye's offset from the centre into radius and two
// angles in radians. Any output pointer may be null.
void OrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
    const float ex = _eye.x - _center.x;
    const float ey = _eye.y - _center.y;
    const float ez = _eye.z - _center.z;
    float r = std::sqrt(ex * ex + ey * ey + ez * ez);
    float s = std::sqrt(ex * ex + ey * ey);
    // With the eye on the Z axis, ey / s becomes 0 / epsilon, so the azimuth is 0 instead of NaN.
    // The radius gets the same guard.
    if (s == 0.0f)
        s = FLT_EPSILON;
    if (r == 0.0f)
        r = FLT_EPSILON;
    if (zenith)
        *zenith = std::acos(ez / r);
    // asin covers just -90 to 90 degrees, so a negative x is mirrored through pi: an offset of
    // (-1, -1) gives 180 + 45 = 225 degrees.
    if (azimuth)
        *azimuth = ex < 0 ? MATH_PI - std::asin(ey / s) : std::asin(ey / s);
    if (newRadius) {
        const float zEye = Director::getInstance()->getZEye();
        *newRadius = r / (zEye != 0.0f ? zEye : 1.0f);
    }
}

} // namespace engine
