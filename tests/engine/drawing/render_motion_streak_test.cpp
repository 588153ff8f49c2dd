// A motion streak following a node across the offscreen frame. The strip's
// place, width, texture orientation and fading come from the path the test
// moves it along and the fade time.
#include <cmath>

#include "engine/drawing/MotionStreak.h"
#include "support/gl_frame.h"

namespace {

using engine::MotionStreak;
using gltest::Rgba;

// Moving right, the strip's left-hand side (u = 1) is above the path.
engine::Texture2D* redBelowGreenAbove() {
    return gltest::GLFrame::texture(2, 1, [](int x, int) {
        return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    });
}

struct StreakCase {
    const char* name;
    bool fastMode;
};

class MotionStreakPixels : public gltest::GLFrame, public ::testing::WithParamInterface<StreakCase> {};

// The streak is put where the moving node is every frame, 4.8 px to the
// right per 0.1 s for 1 s, with a 2 s fade: a point made k steps ago has
// 1 - k/20 of its opacity left, so along the trail the opacity runs from
// one half at x = 8 to full at the head, x = 56.
TEST_P(MotionStreakPixels, FadingStripBehindAMovingNode) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    MotionStreak* streak = MotionStreak::create(2.0f, 1.0f, 8.0f, engine::Color3B::WHITE, redBelowGreenAbove());
    streak->setFastMode(GetParam().fastMode);
    engine::Node* mover = engine::Node::create();
    scene->addChild(mover);
    scene->addChild(streak);
    mover->setPosition(8, 32);
    streak->setPosition(mover->getPosition());
    drawFrame(scene);  // the scene enters
    d->mainLoop(0.0f); // the streak's first update takes its starting point
    for (int step = 1; step <= 10; ++step) {
        mover->setPosition(8.0f + 4.8f * static_cast<float>(step), 32.0f);
        streak->setPosition(mover->getPosition());
        d->mainLoop(0.1f);
    }
    drawFrame(nullptr);
    EXPECT_EQ(streak->getPoints().size(), 11u);

    for (int x = 10; x <= 54; x += 4) {
        const float life = 0.5f + (static_cast<float>(x) + 0.5f - 8.0f) / 96.0f;
        const int value = static_cast<int>(std::lround(255.0f * life));
        expectPixel(x, 34, Rgba{0, value, 0, 255}, 5); // above the path
        expectPixel(x, 29, Rgba{value, 0, 0, 255}, 5); // below it
        expectPixel(x, 38, Rgba{0, 0, 0, 255});        // outside the stroke
        expectPixel(x, 25, Rgba{0, 0, 0, 255});
    }
    expectPixel(4, 32, Rgba{0, 0, 0, 255});  // before the first point
    expectPixel(60, 32, Rgba{0, 0, 0, 255}); // ahead of the node
}

INSTANTIATE_TEST_SUITE_P(Render, MotionStreakPixels,
                         ::testing::Values(StreakCase{"NormalMode", false}, StreakCase{"FastMode", true}),
                         [](const ::testing::TestParamInfo<StreakCase>& info) { return info.param.name; });

using MotionStreakDraws = gltest::GLFrame;

// Standing still, the trail fades out and the streak draws nothing; a
// streak tinted blue draws blue.
TEST_F(MotionStreakDraws, TrailFadesAwayAndTakesItsTint) {
    engine::Director* d = director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::Texture2D* white = gltest::GLFrame::texture(2, 2, [](int, int) { return Rgba{255, 255, 255, 255}; });
    MotionStreak* streak = MotionStreak::create(0.5f, 1.0f, 10.0f, engine::Color3B::WHITE, white);
    streak->tintWithColor(engine::Color3B(0, 0, 255));
    scene->addChild(streak);
    streak->setPosition(32, 8);
    drawFrame(scene);
    d->mainLoop(0.0f);
    streak->setPosition(32, 56); // straight up in one step: both ends fresh
    d->mainLoop(0.01f);
    drawFrame(nullptr);
    ASSERT_EQ(streak->getPoints().size(), 2u);
    expectPixel(32, 20, Rgba{0, 0, 250, 255}, 6);
    expectPixel(32, 50, Rgba{0, 0, 255, 255}, 6);
    expectPixel(40, 32, Rgba{0, 0, 0, 255});

    for (int i = 0; i < 6; ++i)
        d->mainLoop(0.1f);
    drawFrame(nullptr);
    EXPECT_TRUE(streak->getPoints().size() <= 1u);
    expectPixel(32, 20, Rgba{0, 0, 0, 255});
    expectPixel(32, 50, Rgba{0, 0, 0, 255});
}

} // namespace
