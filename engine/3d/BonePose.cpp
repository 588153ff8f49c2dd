/*
 * Turns a bone's pose into a matrix and blends two poses part by part, which avoids the skew that
 * mixing finished matrices would bring.
 */
#include "engine/3d/BonePose.h"

#include <cmath>

namespace engine {

namespace {

// q and -q are the same rotation. Blending (0, 0, 0, 1) halfway with (0, 0, 0, -1) would give zero
// without the flip; with it, the rotation stays put.
Quaternion nlerp(const Quaternion& a, const Quaternion& b, float t) {
    // Take the short way: flip b when the two point apart.
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float s = d < 0 ? -1.0f : 1.0f;
    Quaternion q(a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                 a.w + (s * b.w - a.w) * t);
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len > 0)
        q = Quaternion(q.x / len, q.y / len, q.z / len, q.w / len);
    return q;
}

} // namespace

Mat4 BonePose::matrix() const {
    Mat4 t, r, s;
    Mat4::createTranslation(translation, &t);
    Mat4::createRotation(rotation, &r);
    Mat4::createScale(scale, &s);
    return t * r * s;
}

BonePose BonePose::lerp(const BonePose& a, const BonePose& b, float t) {
    BonePose p;
    p.translation = a.translation + (b.translation - a.translation) * t;
    p.scale = a.scale + (b.scale - a.scale) * t;
    p.rotation = nlerp(a.rotation, b.rotation, t);
    return p;
}

} // namespace engine
