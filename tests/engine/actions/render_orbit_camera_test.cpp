// A card turned by an orbiting camera, read back from the frame: at 45
// degrees its edges are where the director's perspective puts them, the
// near one taller than the far one; at 90 the card is edge-on; at 180 its
// back shows it mirrored (the engine culls no faces).

#include <cmath>

#include "engine/actions/ActionInterval.h"
#include "engine/sprites/Sprite.h"
#include "support/gl_frame.h"

namespace render_orbit_camera_test {

using gltest::Rgba;

constexpr int kWindow = 128;
constexpr int kCardW = 64, kCardH = 48;
const Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

class OrbitPixels : public gltest::GLFrame {
protected:
    void SetUp() override {
        GLFrame::SetUp();
        if (IsSkipped())
            return;
        director(kWindow, kWindow);
        scene = engine::Scene::create();
        // Left half red, right half blue.
        card = engine::Sprite::createWithTexture(
            texture(kCardW, kCardH, [](int x, int) { return x < kCardW / 2 ? kRed : kBlue; }));
        card->setPosition(kWindow / 2.0f, kWindow / 2.0f);
        scene->addChild(card);
        drawFrame(scene);
    }

    // Orbits from the front to angle degrees about the vertical axis in one
    // second, stepped to the given share of it.
    void orbitTo(float angle, float share) {
        card->runAction(engine::OrbitCamera::create(1, 1, 0, 0, angle, 0, 0));
        engine::Director::getInstance()->mainLoop(0); // the first step, at time 0
        engine::Director::getInstance()->mainLoop(share);
        drawFrame(nullptr);
    }

    int cardPixels() const {
        int count = 0;
        for (int y = 0; y < kWindow; ++y)
            for (int x = 0; x < kWindow; ++x)
                count += near(at(x, y), kBlack, 8) ? 0 : 1;
        return count;
    }

    engine::Scene* scene = nullptr;
    engine::Sprite* card = nullptr;
};

TEST_F(OrbitPixels, At45DegreesTheNearEdgeIsTallerThanTheFarOne) {
    orbitTo(90, 0.5f);
    // The eye sits zEye = 128 / (2 tan 30) above the middle; the card turns about
    // its vertical middle line, its right edge coming towards the eye. An edge
    // at depth z and distance d from the middle shows at d * zEye / (zEye - z).
    const float zEye = kWindow / 1.1547005f;
    const float a = kCardW / 2.0f, c = std::cos(engine::MATH_PI / 4), s = std::sin(engine::MATH_PI / 4);
    const float nearScale = zEye / (zEye - a * s), farScale = zEye / (zEye + a * s);
    const float right = 64 + a * c * nearScale, left = 64 - a * c * farScale;
    const float nearTop = 64 + kCardH / 2.0f * nearScale, farTop = 64 + kCardH / 2.0f * farScale;
    ASSERT_NEAR(right, 92.4f, 0.1f);
    ASSERT_NEAR(left, 45.2f, 0.1f);

    expectPixel(static_cast<int>(right) - 2, 64, kBlue);
    expectPixel(static_cast<int>(right) + 2, 64, kBlack);
    expectPixel(static_cast<int>(left) + 2, 64, kRed);
    expectPixel(static_cast<int>(left) - 2, 64, kBlack);
    // The middle line stays where it was.
    expectPixel(62, 64, kRed);
    expectPixel(66, 64, kBlue);
    // Near the right edge the card reaches higher than near the left one.
    expectPixel(static_cast<int>(right) - 2, static_cast<int>(nearTop) - 3, kBlue);
    expectPixel(static_cast<int>(left) + 2, static_cast<int>(farTop) - 2, kRed);
    expectPixel(static_cast<int>(left) + 2, static_cast<int>(farTop) + 3, kBlack);
    EXPECT_GT(nearTop - farTop, 8.0f);
}

TEST_F(OrbitPixels, At90DegreesTheCardIsEdgeOn) {
    const int whole = cardPixels();
    EXPECT_EQ(whole, kCardW * kCardH);
    orbitTo(90, 1.0f);
    EXPECT_LE(cardPixels(), 2 * kCardH) << "more than a line of the card shows";
}

TEST_F(OrbitPixels, At180DegreesTheBackShowsTheCardMirrored) {
    orbitTo(180, 1.0f);
    expectPixel(40, 64, kBlue);
    expectPixel(88, 64, kRed);
    expectPixel(34, 64 + kCardH / 2 - 2, kBlue);
    expectPixel(29, 64, kBlack);
    EXPECT_EQ(cardPixels(), kCardW * kCardH);
}

TEST_F(OrbitPixels, TheOrbitOverTheTopTurnsAboutTheHorizontalAxis) {
    // Azimuth 90: the eye moves up over the card, whose top edge comes nearer.
    card->runAction(engine::OrbitCamera::create(1, 1, 0, 0, 90, 90, 0));
    engine::Director::getInstance()->mainLoop(0);
    engine::Director::getInstance()->mainLoop(0.5f);
    drawFrame(nullptr);
    const float zEye = kWindow / 1.1547005f;
    const float b = kCardH / 2.0f, s = std::sin(engine::MATH_PI / 4);
    const float top = 64 + b * s * zEye / (zEye - b * s);
    expectPixel(40, static_cast<int>(top) - 2, kRed);
    expectPixel(40, static_cast<int>(top) + 2, kBlack);
    // Straight over the top (edge-on, the eye along the up vector) is no fault.
    engine::Director::getInstance()->mainLoop(0.5f);
    drawFrame(nullptr);
    EXPECT_LE(cardPixels(), 2 * kCardW);
}

} // namespace render_orbit_camera_test
