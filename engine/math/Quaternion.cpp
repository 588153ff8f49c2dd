/*
 * Builds, combines, inverts and applies rotations held as quaternions. Results go through a
 * destination pointer or replace the object itself, and near-zero quaternions are left as they are
 * instead of being divided by their length.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>

namespace engine {

const Quaternion Quaternion::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

const Quaternion& Quaternion::identity() {
    static const Quaternion value(0.0f, 0.0f, 0.0f, 1.0f);
    return value;
}

const Quaternion& Quaternion::zero() { return ZERO; }

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst) {
    // The half angle goes in: 90 degrees around z gives about (0, 0, 0.707, 0.707).
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    const Vec3 n = axis.getNormalized();
    dst->set(n.x * s, n.y * s, n.z * s, std::cos(half));
}

void Quaternion::multiply(const Quaternion& a, const Quaternion& b, Quaternion* dst) {
    // All four results are computed before dst is written, so dst may be a or b, as operator*=
    // needs.
    const float x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    const float y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    const float z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    const float w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    dst->set(x, y, z, w);
}

bool Quaternion::inverse() {
    const float n = x * x + y * y + z * z + w * w;
    if (n < MATH_TOLERANCE)
        return false;
    // The inverse is the conjugate over the squared length: (0, 0, 0, 2) has n = 4 and becomes (0,
    // 0, 0, 0.5).
    conjugate();
    if (n != 1.0f) {
        const float inv = 1.0f / n;
        x *= inv;
        y *= inv;
        z *= inv;
        w *= inv;
    }
    return true;
}

void Quaternion::normalize() {
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f || n < MATH_TOLERANCE)
        return;
    n = 1.0f / std::sqrt(n);
    x *= n;
    y *= n;
    z *= n;
    w *= n;
}

float Quaternion::toAxisAngle(Vec3* axis) const {
    Quaternion q(*this);
    q.normalize();
    const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // With almost no rotation the axis is undefined, so x is returned rather than dividing by
    // nearly zero.
    if (s < MATH_EPSILON)
        axis->set(1.0f, 0.0f, 0.0f);
    else
        axis->set(q.x / s, q.y / s, q.z / s);
    return 2.0f * std::acos(std::max(-1.0f, std::min(1.0f, q.w)));
}

Vec3 Quaternion::operator*(const Vec3& v) const {
    // v' = v + 2w(u x v) + 2(u x (u x v)), u the vector part.
    const Vec3 u(x, y, z);
    Vec3 uv, uuv;
    Vec3::cross(u, v, &uv);
    Vec3::cross(u, uv, &uuv);
    return v + uv * (2.0f * w) + uuv * 2.0f;
}

} // namespace engine
