#pragma once

// The easing curves: each maps progress t in [0, 1] to eased progress, with
// f(0) = 0 and f(1) = 1 (elastic and back curves overshoot in between).

namespace engine {
namespace easing {

float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float quarticIn(float t);
float quarticOut(float t);
float quarticInOut(float t);
float quinticIn(float t);
float quinticOut(float t);
float quinticInOut(float t);
float circleIn(float t);
float circleOut(float t);
float circleInOut(float t);
// The cubic Bezier with control values p0..p3 at t.
float bezier(float p0, float p1, float p2, float p3, float t);

} // namespace easing
} // namespace engine
