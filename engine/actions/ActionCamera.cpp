// Camera actions: a look-at camera kept with the action, and the orbit.

#include <cfloat>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/math/MathBase.h"

namespace engine {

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

void ActionCamera::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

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
    const float r = (_radius + _deltaRadius * dt) * (zEye != 0.0f ? zEye : 1.0f);
    const float za = _radZ + _radDeltaZ * dt;
    const float xa = _radX + _radDeltaX * dt;
    const Vec3 eye(std::sin(za) * std::cos(xa) * r + _center.x, std::sin(za) * std::sin(xa) * r + _center.y,
                   std::cos(za) * r + _center.z);
    setEye(eye);
}

void OrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
    const float ex = _eye.x - _center.x;
    const float ey = _eye.y - _center.y;
    const float ez = _eye.z - _center.z;
    float r = std::sqrt(ex * ex + ey * ey + ez * ez);
    float s = std::sqrt(ex * ex + ey * ey);
    if (s == 0.0f)
        s = FLT_EPSILON;
    if (r == 0.0f)
        r = FLT_EPSILON;
    if (zenith)
        *zenith = std::acos(ez / r);
    if (azimuth)
        *azimuth = ex < 0 ? MATH_PI - std::asin(ey / s) : std::asin(ey / s);
    if (newRadius) {
        const float zEye = Director::getInstance()->getZEye();
        *newRadius = r / (zEye != 0.0f ? zEye : 1.0f);
    }
}

} // namespace engine
