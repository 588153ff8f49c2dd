/*
 * Declares the rotation type used with Vec3: build one from an axis and an angle, combine with *,
 * and apply it to a vector with the Vec3 overload of *. The in-place operations work on the object
 * itself, while the static ones write to a destination.
 */
#pragma once

#include "engine/math/Vec3.h"

namespace engine {

// A rotation as a unit quaternion (x, y, z imaginary, w real).
class Quaternion {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // A default quaternion is the identity, not zero, so it leaves vectors unrotated.
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // Rotation of `angle` radians around `axis`.
    Quaternion(const Vec3& axis, float angle) { createFromAxisAngle(axis, angle, this); }

    static const Quaternion& identity();
    static const Quaternion& zero();

    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* dst);
    static void multiply(const Quaternion& a, const Quaternion& b, Quaternion* dst);

    // Exact comparison: a product that is off by rounding does not count as the identity.
    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }
    void set(float xx, float yy, float zz, float ww) {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    void setIdentity() { set(0.0f, 0.0f, 0.0f, 1.0f); }
    // For a unit quaternion this is already the inverse rotation; for other lengths use inverse(),
    // which also divides by the squared length.
    void conjugate() {
        x = -x;
        y = -y;
        z = -z;
    }
    bool inverse();
    void normalize();
    // Angle in radians; the unit axis goes to `axis`.
    float toAxisAngle(Vec3* axis) const;

    Quaternion operator*(const Quaternion& q) const {
        Quaternion r;
        multiply(*this, q, &r);
        return r;
    }
    // Appends q on the right, so when the result rotates a vector, q acts first.
    Quaternion& operator*=(const Quaternion& q) {
        multiply(*this, q, this);
        return *this;
    }
    Vec3 operator*(const Vec3& v) const;
    bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }

    static const Quaternion ZERO;
};

} // namespace engine
