// The easing curves at known points, and that every curve starts at 0 and
// ends at 1 (the exponential-in curve ends a thousandth short, as the
// engine's formula has it).

#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Easing.h"

namespace {

namespace easing = engine::easing;

// Runs the easing curves from one table. Each row holds a curve, one input and the value expected
// there. The first test evaluates every row at its own point, while the second takes only the
// row's curve and checks its two ends, so a new row is covered by both. The row's name labels
// failures and also picks out the one curve that has its own end values.
struct EaseCase {
    const char* name;
    // A std::function lets plain curves share the column with lambdas that fix an extra argument,
    // such as a rate, a period or control points.
    std::function<float(float)> curve;
    float t;
    float expected;
};

// The expected values are worked by hand. For example, circleIn at 0.6 is 1 - sqrt(1 - 0.36) =
// 0.2, and the first bounce arc at 0.2 is 7.5625 * 0.04 = 0.3025. The two elastic rows sit where
// the sine term is zero, so only the resting value is left.
const EaseCase kCases[] = {
    {"easeIn rate 2", [](float t) { return easing::easeIn(t, 2); }, 0.5f, 0.25f},
    {"easeOut rate 2", [](float t) { return easing::easeOut(t, 2); }, 0.25f, 0.5f},
    {"easeInOut rate 2", [](float t) { return easing::easeInOut(t, 2); }, 0.25f, 0.125f},
    {"easeInOut rate 2 late", [](float t) { return easing::easeInOut(t, 2); }, 0.75f, 0.875f},
    {"quadraticIn", easing::quadraticIn, 0.5f, 0.25f},
    {"quadraticOut", easing::quadraticOut, 0.5f, 0.75f},
    {"quadraticInOut", easing::quadraticInOut, 0.25f, 0.125f},
    {"cubicIn", easing::cubicIn, 0.5f, 0.125f},
    {"cubicOut", easing::cubicOut, 0.5f, 0.875f},
    {"cubicInOut", easing::cubicInOut, 0.75f, 0.9375f},
    {"quarticIn", easing::quarticIn, 0.5f, 0.0625f},
    {"quarticOut", easing::quarticOut, 0.5f, 0.9375f},
    {"quarticInOut", easing::quarticInOut, 0.25f, 0.03125f},
    {"quinticIn", easing::quinticIn, 0.5f, 0.03125f},
    {"quinticOut", easing::quinticOut, 0.5f, 0.96875f},
    {"quinticInOut", easing::quinticInOut, 0.75f, 0.984375f},
    {"sineIn", easing::sineIn, 0.5f, 0.29289322f},
    {"sineOut", easing::sineOut, 0.5f, 0.70710677f},
    {"sineInOut", easing::sineInOut, 0.5f, 0.5f},
    {"exponentialIn", easing::exponentialIn, 0.5f, 0.03125f - 0.001f},
    {"exponentialOut", easing::exponentialOut, 0.5f, 0.96875f},
    {"exponentialInOut", easing::exponentialInOut, 0.25f, 0.015625f},
    {"circleIn", easing::circleIn, 0.6f, 0.2f},
    {"circleOut", easing::circleOut, 0.4f, 0.8f},
    {"circleInOut", easing::circleInOut, 0.5f, 0.5f},
    {"backIn", easing::backIn, 0.5f, -0.0876975f},
    {"backOut", easing::backOut, 0.5f, 1.0876975f},
    {"backInOut", easing::backInOut, 0.5f, 0.5f},
    {"bounceOut first arc", easing::bounceOut, 0.2f, 0.3025f},
    {"bounceOut second arc", easing::bounceOut, 0.5f, 0.765625f},
    {"bounceIn", easing::bounceIn, 0.5f, 0.234375f},
    {"bounceInOut", easing::bounceInOut, 0.5f, 0.5f},
    {"elasticOut", [](float t) { return easing::elasticOut(t, 0.3f); }, 0.075f, 1.0f},
    {"elasticIn", [](float t) { return easing::elasticIn(t, 0.3f); }, 0.925f, 0.0f},
    {"bezier", [](float t) { return easing::bezier(0, 0, 1, 1, t); }, 0.5f, 0.5f},
    {"bezier linear", [](float t) { return easing::bezier(0, 1.0f / 3, 2.0f / 3, 1, t); }, 0.3f, 0.3f},
};

TEST(Easing, KnownPoints) {
    for (const EaseCase& c : kCases)
        EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5f) << c.name;
}

TEST(Easing, EveryCurveRunsFromZeroToOne) {
    for (const EaseCase& c : kCases) {
        // Wrapped in std::string because comparing two char pointers with == would compare
        // addresses, not text.
        if (std::string(c.name) == "exponentialIn") {
            // At 0 the power formula alone would give 2^-10 - 0.001, about -0.00002, which this
            // near-exact comparison rejects.
            EXPECT_FLOAT_EQ(c.curve(0), 0.0f);
            EXPECT_NEAR(c.curve(1), 0.999f, 1e-6f);
            continue;
        }
        EXPECT_NEAR(c.curve(0), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.curve(1), 1.0f, 1e-6f) << c.name;
    }
    // A period of 0 has to give the same value as 0.45 here. A NaN from dividing by zero would
    // fail, since NaN equals nothing.
    EXPECT_FLOAT_EQ(easing::elasticInOut(0.5f, 0), easing::elasticInOut(0.5f, 0.45f));
}

} // namespace
