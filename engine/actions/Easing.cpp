/*
 * Reshapes a progress value with powers, exponentials, sines, circle arcs and joined parabolas.
 * The functions keep no state, so they can be called in any order and for any number of
 * animations. Most in-out forms double t and treat the two halves separately, the first covering
 * results up to 0.5 and the second the rest. The bounce curves are all built from one helper, and
 * the back curves share one overshoot constant.
 */
#include "engine/actions/Easing.h"

#include <cmath>

#include "engine/math/MathBase.h"

namespace engine {
namespace easing {

namespace {

constexpr float kPi = MATH_PI;
constexpr float kBackOvershoot = 1.70158f;

float bounceTime(float t) {
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

} // namespace

float easeIn(float t, float rate) { return std::pow(t, rate); }
// The inverse of easeIn at the same rate: with rate 2, 0.25 gives 0.5. The rate must not be 0.
float easeOut(float t, float rate) { return std::pow(t, 1 / rate); }
float easeInOut(float t, float rate) {
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}

float exponentialIn(float t) { return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f; }
float exponentialOut(float t) { return t == 1 ? 1 : -std::pow(2.0f, -10 * t) + 1; }
float exponentialInOut(float t) {
    if (t == 0 || t == 1)
        return t;
    if (t < 0.5f)
        return 0.5f * std::pow(2.0f, 10 * (t * 2 - 1));
    return 0.5f * (-std::pow(2.0f, -10 * (t * 2 - 1)) + 2);
}

float sineIn(float t) { return -1 * std::cos(t * kPi / 2) + 1; }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

float elasticIn(float t, float period) {
    if (t == 0 || t == 1)
        return t;
    // A quarter period of shift makes the sine -1 where the shifted t is 0, so the curve arrives
    // at 1 there.
    const float s = period / 4;
    t = t - 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
}

float elasticOut(float t, float period) {
    if (t == 0 || t == 1)
        return t;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t == 0 || t == 1)
        return t;
    t = t * 2;
    // The sine below divides by the period, so 0 is replaced by 0.45.
    if (period == 0)
        period = 0.3f * 1.5f;
    const float s = period / 4;
    t = t - 1;
    if (t < 0)
        return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}

// The bounce turned round in both time and value, so the small hops come first.
float bounceIn(float t) { return 1 - bounceTime(1 - t); }
float bounceOut(float t) { return bounceTime(t); }
float bounceInOut(float t) {
    if (t < 0.5f) {
        t = t * 2;
        return (1 - bounceTime(1 - t)) * 0.5f;
    }
    return bounceTime(t * 2 - 1) * 0.5f + 0.5f;
}

float backIn(float t) {
    const float o = kBackOvershoot;
    // The bracket is negative for small t, which draws the curve back below 0 first: at t = 0.5
    // the result is about -0.088.
    return t * t * ((o + 1) * t - o);
}

float backOut(float t) {
    const float o = kBackOvershoot;
    t = t - 1;
    return t * t * ((o + 1) * t + o) + 1;
}

float backInOut(float t) {
    const float o = kBackOvershoot * 1.525f;
    t = t * 2;
    if (t < 1)
        return (t * t * ((o + 1) * t - o)) / 2;
    t = t - 2;
    return (t * t * ((o + 1) * t + o)) / 2 + 1;
}

float quadraticIn(float t) { return t * t; }
float quadraticOut(float t) { return -t * (t - 2); }
float quadraticInOut(float t) {
    t = t * 2;
    if (t < 1)
        return t * t * 0.5f;
    --t;
    // For t = 0.75 the shifted t is 0.5 and the result is 0.875.
    return -0.5f * (t * (t - 2) - 1);
}

float cubicIn(float t) { return t * t * t; }
float cubicOut(float t) {
    t -= 1;
    return t * t * t + 1;
}
float cubicInOut(float t) {
    t = t * 2;
    if (t < 1)
        return 0.5f * t * t * t;
    t -= 2;
    return 0.5f * (t * t * t + 2);
}

float quarticIn(float t) { return t * t * t * t; }
float quarticOut(float t) {
    t -= 1;
    // An even power loses the sign of the shifted t, so the result is negated here, whereas the
    // cubic and quintic forms simply add 1.
    return -(t * t * t * t - 1);
}
float quarticInOut(float t) {
    t = t * 2;
    if (t < 1)
        return 0.5f * t * t * t * t;
    t -= 2;
    return -0.5f * (t * t * t * t - 2);
}

float quinticIn(float t) { return t * t * t * t * t; }
float quinticOut(float t) {
    t -= 1;
    return t * t * t * t * t + 1;
}
float quinticInOut(float t) {
    t = t * 2;
    if (t < 1)
        return 0.5f * t * t * t * t * t;
    t -= 2;
    return 0.5f * (t * t * t * t * t + 2);
}

// t must lie within -1 to 1, otherwise the square root has a negative argument and yields NaN.
float circleIn(float t) { return -1 * (std::sqrt(1 - t * t) - 1); }
float circleOut(float t) {
    t = t - 1;
    return std::sqrt(1 - t * t);
}
float circleInOut(float t) {
    t = t * 2;
    if (t < 1)
        return -0.5f * (std::sqrt(1 - t * t) - 1);
    t -= 2;
    return 0.5f * (std::sqrt(1 - t * t) + 1);
}

float bezier(float p0, float p1, float p2, float p3, float t) {
    return std::pow(1 - t, 3.0f) * p0 + 3 * t * std::pow(1 - t, 2.0f) * p1 + 3 * std::pow(t, 2.0f) * (1 - t) * p2 +
           std::pow(t, 3.0f) * p3;
}

} // namespace easing
} // namespace engine
