#pragma once
// Conversions between the engine's values and Chipmunk's, and the checks
// that keep bad values away from Chipmunk's aborting assertions.

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace engine {
namespace physics_helper {

inline cpVect toCp(const Vec2& v) { return cpv(v.x, v.y); }
inline Vec2 fromCp(const cpVect& v) { return Vec2(static_cast<float>(v.x), static_cast<float>(v.y)); }

inline bool finite(float v) { return std::isfinite(v); }
inline bool finite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool finite(const Size& s) { return std::isfinite(s.width) && std::isfinite(s.height); }

constexpr float kPi = 3.14159265358979323846f;
inline float cpRadToDeg(double r) { return static_cast<float>(r * 180.0 / kPi); }
inline double cpDegToRad(float d) { return static_cast<double>(d) * kPi / 180.0; }

// Refuses a value with a log line naming the call; true when it is usable.
bool accept(bool ok, const char* where, const char* what);

} // namespace physics_helper
} // namespace engine
