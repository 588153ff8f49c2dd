/*
 * Supplies the angle constants, conversions and small thresholds that the vector and quaternion
 * code uses to treat lengths as zero.
 */
#pragma once

#include <cmath>

namespace engine {

constexpr float MATH_FLOAT_SMALL = 1.0e-37f;
constexpr float MATH_TOLERANCE = 2e-37f;
constexpr float MATH_EPSILON = 0.000001f;
constexpr float MATH_PI = 3.14159265358979323846f;

inline float degreesToRadians(float degrees) { return degrees * (MATH_PI / 180.0f); }
inline float radiansToDegrees(float radians) { return radians * (180.0f / MATH_PI); }

} // namespace engine
