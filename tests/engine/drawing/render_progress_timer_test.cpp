// Progress timers drawn into the offscreen frame. Whether a pixel shows is
// decided by the geometry of the sweep or the bar, worked out here from the
// pixel's position; its colour is the texel under it (or black).
#include <cmath>
#include <functional>

#include "engine/actions/ActionInterval.h"
#include "engine/drawing/ProgressActions.h"
#include "engine/drawing/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "support/gl_frame.h"

namespace {

using engine::ProgressTimer;
using engine::Vec2;
using gltest::Rgba;

const Rgba kTimerRed{255, 0, 0, 255}, kTimerGreen{0, 255, 0, 255}, kTimerBlue{0, 0, 255, 255},
    kTimerWhite{255, 255, 255, 255}, kTimerBlack{0, 0, 0, 255};

// The timer covers pixels 16..48 on both axes (an 8 x 8 texture scaled 4
// times, centred in the 64 x 64 frame).
constexpr float kTimerLeft = 16.0f, kTimerSize = 32.0f;
constexpr float kTwoPi = 6.28318530717958648f;

// 8 x 8: red top left, green top right, blue bottom left, white bottom right.
Rgba timerTexel(float u, float v) {
    if (v >= 0.5f)
        return u < 0.5f ? kTimerRed : kTimerGreen;
    return u < 0.5f ? kTimerBlue : kTimerWhite;
}

struct TimerCase {
    const char* name;
    ProgressTimer::Type type;
    float percentage;
    Vec2 midpoint;
    Vec2 barChangeRate;
    bool reverse;
    // At (u, v) in the sprite's unit square: 1 shown, 0 not, -1 too close
    // to the shape's edge to tell.
    std::function<int(float u, float v)> visible;
};

// 1 inside, 0 outside, -1 within a pixel and a half of the boundary.
int sideOf(float distance) {
    if (std::fabs(distance) * kTimerSize < 1.5f)
        return -1;
    return distance > 0.0f ? 1 : 0;
}

// A clockwise sweep from twelve o'clock around m (counter-clockwise when ccw).
std::function<int(float, float)> sweep(Vec2 m, float fraction, bool ccw) {
    return [=](float u, float v) {
        float dx = u - m.x;
        const float dy = v - m.y;
        if (ccw)
            dx = -dx;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r * kTimerSize < 2.0f)
            return -1;
        float a = std::atan2(dx, dy);
        if (a < 0.0f)
            a += kTwoPi;
        const float end = fraction * kTwoPi;
        if (fraction >= 1.0f)
            return 1;
        // Distance to the two boundary rays, measured as arc length at r.
        const float margin = std::min(a, std::fabs(a - end)) * r;
        const float wrapped = (kTwoPi - a) * r;
        if (std::min(margin, wrapped) * kTimerSize < 1.5f)
            return -1;
        return a < end ? 1 : 0;
    };
}

// Visible inside [lo, hi] on each axis.
std::function<int(float, float)> box(float uLo, float uHi, float vLo, float vHi) {
    return [=](float u, float v) {
        const int a = sideOf(u - uLo), b = sideOf(uHi - u), c = sideOf(v - vLo), d = sideOf(vHi - v);
        if (a == -1 || b == -1 || c == -1 || d == -1)
            return -1;
        return a && b && c && d ? 1 : 0;
    };
}

using Type = ProgressTimer::Type;
const Vec2 kCentre(0.5f, 0.5f), kAllAxes(1, 1);

const TimerCase kTimerCases[] = {
    {"Radial25", Type::RADIAL, 25, kCentre, kAllAxes, false, sweep(kCentre, 0.25f, false)},
    {"Radial50", Type::RADIAL, 50, kCentre, kAllAxes, false, sweep(kCentre, 0.50f, false)},
    {"Radial100", Type::RADIAL, 100, kCentre, kAllAxes, false, sweep(kCentre, 1.0f, false)},
    {"Radial37Reversed", Type::RADIAL, 37, kCentre, kAllAxes, true, sweep(kCentre, 0.37f, true)},
    {"Radial12AroundBottomLeft", Type::RADIAL, 12.5f, Vec2(0, 0), kAllAxes, false, sweep(Vec2(0, 0), 0.125f, false)},
    {"Radial60AroundOffCentre", Type::RADIAL, 60, Vec2(0.25f, 0.75f), kAllAxes, false,
     sweep(Vec2(0.25f, 0.75f), 0.6f, false)},
    {"Radial0", Type::RADIAL, 0, kCentre, kAllAxes, false, box(2, 2, 2, 2)},
    // Left to right: grows from the left edge, full height.
    {"Bar25", Type::BAR, 25, Vec2(0, 0.5f), Vec2(1, 0), false, box(0, 0.25f, 0, 1)},
    {"Bar50", Type::BAR, 50, Vec2(0, 0.5f), Vec2(1, 0), false, box(0, 0.5f, 0, 1)},
    {"Bar100", Type::BAR, 100, Vec2(0, 0.5f), Vec2(1, 0), false, box(0, 1, 0, 1)},
    {"Bar25Reversed", Type::BAR, 25, Vec2(0, 0.5f), Vec2(1, 0), true, box(0.75f, 1, 0, 1)},
    {"Bar50BottomUp", Type::BAR, 50, Vec2(0.5f, 0), Vec2(0, 1), false, box(0, 1, 0, 0.5f)},
    {"Bar50FromCentreBothAxes", Type::BAR, 50, kCentre, kAllAxes, false, box(0.25f, 0.75f, 0.25f, 0.75f)},
    {"Bar50FromRightQuarter", Type::BAR, 50, Vec2(0.75f, 0.5f), Vec2(1, 0), false, box(0.5f, 1, 0, 1)},
};

ProgressTimer* quadrantTimer(Type type) {
    engine::Texture2D* texture = gltest::GLFrame::texture(8, 8, [](int x, int y) {
        return timerTexel((static_cast<float>(x) + 0.5f) / 8.0f, 1.0f - (static_cast<float>(y) + 0.5f) / 8.0f);
    });
    ProgressTimer* timer = ProgressTimer::create(engine::Sprite::createWithTexture(texture));
    timer->setType(type);
    timer->setScale(4.0f);
    timer->setPosition(32, 32);
    return timer;
}

class ProgressTimerPixels : public gltest::GLFrame, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(ProgressTimerPixels, ShowsTheSweptOrBarredPartOfTheSprite) {
    const TimerCase& c = GetParam();
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    ProgressTimer* timer = quadrantTimer(c.type);
    timer->setMidpoint(c.midpoint);
    timer->setBarChangeRate(c.barChangeRate);
    timer->setReverseDirection(c.reverse);
    timer->setPercentage(c.percentage);
    scene->addChild(timer);
    drawFrame(scene);
    int checked = 0;
    for (int y = 0; y < 64; y += 2)
        for (int x = 0; x < 64; x += 2) {
            const float u = (static_cast<float>(x) + 0.5f - kTimerLeft) / kTimerSize;
            const float v = (static_cast<float>(y) + 0.5f - kTimerLeft) / kTimerSize;
            const bool inside = u > 0.05f && u < 0.95f && v > 0.05f && v < 0.95f;
            const bool outside = u < -0.05f || u > 1.05f || v < -0.05f || v > 1.05f;
            if (!inside && !outside)
                continue;
            const int shown = outside ? 0 : c.visible(u, v);
            // A texel edge runs through the middle: keep off it.
            if (shown == -1 || std::fabs(u - 0.5f) * kTimerSize < 1.0f || std::fabs(v - 0.5f) * kTimerSize < 1.0f)
                continue;
            ++checked;
            expectPixel(x, y, shown ? timerTexel(u, v) : kTimerBlack);
        }
    EXPECT_GT(checked, 500);
}

INSTANTIATE_TEST_SUITE_P(Render, ProgressTimerPixels, ::testing::ValuesIn(kTimerCases),
                         [](const ::testing::TestParamInfo<TimerCase>& info) { return info.param.name; });

using ProgressTimerDraws = gltest::GLFrame;

TEST_F(ProgressTimerDraws, SpriteColourAndTimerOpacityTintTheTexels) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    ProgressTimer* timer = quadrantTimer(Type::BAR);
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(100);
    timer->getSprite()->setColor(engine::Color3B(255, 255, 0)); // white texels yellow, blue ones black
    timer->setOpacity(128);
    scene->addChild(timer);
    drawFrame(scene);
    expectPixel(44, 20, Rgba{128, 128, 0, 255});
    expectPixel(20, 20, kTimerBlack);
    expectPixel(20, 44, Rgba{128, 0, 0, 255});
}

// The actions move the percentage by scheduler time; each frame shows it.
TEST_F(ProgressTimerDraws, ProgressActionsDriveTheDrawnBar) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    ProgressTimer* timer = quadrantTimer(Type::BAR);
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setBarChangeRate(Vec2(1, 0));
    scene->addChild(timer);
    timer->runAction(engine::ProgressFromTo::create(2.0f, 0.0f, 100.0f));
    drawFrame(scene);  // enters the scene
    d->mainLoop(0.0f); // the action's first tick
    d->mainLoop(0.5f); // 25 %: x 16..24
    drawFrame(nullptr);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 25.0f);
    expectPixel(20, 20, kTimerBlue);
    expectPixel(28, 20, kTimerBlack);

    timer->stopAllActions();
    timer->runAction(engine::ProgressTo::create(1.0f, 75.0f));
    d->mainLoop(0.0f);
    d->mainLoop(0.5f); // halfway from 25 to 75
    drawFrame(nullptr);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50.0f);
    expectPixel(28, 20, kTimerBlue);
    expectPixel(36, 20, kTimerBlack);
}

} // namespace
