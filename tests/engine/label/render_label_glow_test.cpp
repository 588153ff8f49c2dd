// A glowing label against the same label without glow: the text's own
// pixels stay, a halo of the glow colour lies around them, fading out
// within a few pixels, and nothing is drawn farther out.
#include <cmath>
#include <vector>

#include "engine/label/Label.h"
#include "support/gl_frame.h"

namespace {

using gltest::Rgba;

constexpr int kGlowW = 96, kGlowH = 64;

class LabelGlowPixels : public gltest::GLFrame {
protected:
    // Draws "HO" in white at size 32, with or without a green glow, in a fresh director.
    std::vector<Rgba> frame(bool glow) {
        engine::Director::destroyInstance();
        director(kGlowW, kGlowH);
        engine::Scene* scene = engine::Scene::create();
        engine::Label* label = engine::Label::createWithSystemFont("HO", "Arial", 32);
        label->setAnchorPoint(engine::Vec2::ZERO);
        label->setPosition(20, 14);
        if (glow)
            label->enableGlow(engine::Color4B(0, 255, 0, 255));
        scene->addChild(label);
        drawFrame(scene);
        std::vector<Rgba> out;
        for (int y = 0; y < kGlowH; ++y)
            for (int x = 0; x < kGlowW; ++x)
                out.push_back(pixelAt(x, y));
        return out;
    }
};

TEST_F(LabelGlowPixels, HaloOfTheGlowColourHugsTheText) {
    const std::vector<Rgba> plain = frame(false);
    const std::vector<Rgba> glowing = frame(true);
    auto inked = [&](int x, int y) { return plain[static_cast<std::size_t>(y * kGlowW + x)].r > 0; };
    // Distance from each pixel to the nearest pixel the plain text touches.
    std::vector<float> distance(plain.size(), 1e9f);
    for (int y = 0; y < kGlowH; ++y)
        for (int x = 0; x < kGlowW; ++x)
            if (inked(x, y))
                for (int v = std::max(0, y - 8); v < std::min(kGlowH, y + 9); ++v)
                    for (int u = std::max(0, x - 8); u < std::min(kGlowW, x + 9); ++u) {
                        float& d = distance[static_cast<std::size_t>(v * kGlowW + u)];
                        d = std::min(d, std::hypot(static_cast<float>(u - x), static_cast<float>(v - y)));
                    }
    int text = 0, halo = 0, far = 0;
    for (int y = 0; y < kGlowH; ++y)
        for (int x = 0; x < kGlowW; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * kGlowW + x);
            const Rgba& p = plain[i];
            const Rgba& g = glowing[i];
            if (p.r > 250) { // solid text: still white
                ++text;
                EXPECT_TRUE(gltest::GLFrame::near(g, Rgba{255, 255, 255, 255}, 8)) << x << "," << y << " " << g;
            } else if (distance[i] >= 1.0f && distance[i] <= 1.5f) { // just outside the text: green
                ++halo;
                EXPECT_GT(g.g, 90) << x << "," << y;
                EXPECT_LT(g.r, 30) << x << "," << y;
                EXPECT_LT(g.b, 30) << x << "," << y;
            } else if (distance[i] > 6.0f) { // beyond the glow: untouched
                ++far;
                EXPECT_TRUE(gltest::GLFrame::near(g, Rgba{0, 0, 0, 255}, 0)) << x << "," << y << " " << g;
            }
        }
    EXPECT_GT(text, 50);
    EXPECT_GT(halo, 50);
    EXPECT_GT(far, 1000);
    // Fainter outwards: the halo at 1 px is brighter than at 3 px.
    float near1 = 0, near3 = 0;
    int n1 = 0, n3 = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (std::fabs(distance[i] - 1.0f) < 0.01f) {
            near1 += static_cast<float>(glowing[i].g);
            ++n1;
        } else if (std::fabs(distance[i] - 3.0f) < 0.01f) {
            near3 += static_cast<float>(glowing[i].g);
            ++n3;
        }
    }
    ASSERT_GT(n1, 0);
    ASSERT_GT(n3, 0);
    EXPECT_GT(near1 / static_cast<float>(n1), near3 / static_cast<float>(n3) + 30.0f);
}

} // namespace
