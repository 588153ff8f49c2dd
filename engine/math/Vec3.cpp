/*
 * Defines the Vec3 constants and in-place normalization.
 */
#include "engine/math/Vec3.h"

namespace engine {

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

void Vec3::normalize() {
    float n = lengthSquared();
    // Skips unit vectors, and those too short to divide by their length safely.
    if (n == 1.0f || n < MATH_TOLERANCE)
        return;
    n = 1.0f / std::sqrt(n);
    x *= n;
    y *= n;
    z *= n;
}

} // namespace engine
