// The director's corner figures: text in the bottom left corner while they
// are on and nothing there while they are off; the figures say what the
// scene took (one coloured layer: one draw call of one quad, 4 vertices)
// and the frame rate over half a second of frame time.
#include "engine/2d/Layer.h"
#include "engine/director/DisplayStats.h"
#include "support/gl_frame.h"

namespace {

using gltest::Rgba;

constexpr int kStatsW = 160, kStatsH = 96;

class DisplayStatsPixels : public gltest::GLFrame {
protected:
    // Lit pixels inside [x0, x1) x [y0, y1).
    int litIn(int x0, int y0, int x1, int y1) const {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba p = pixelAt(x, y);
                lit += p.r + p.g + p.b > 90;
            }
        return lit;
    }
};

TEST_F(DisplayStatsPixels, CornerShowsTheFiguresOnlyWhileOn) {
    engine::Director* d = director(kStatsW, kStatsH);
    engine::Scene* scene = engine::Scene::create();
    // A blue square out of the corner: the scene's one draw call.
    engine::LayerColor* square = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 20, 20);
    square->setPosition(130, 70);
    scene->addChild(square);

    drawFrame(scene);
    EXPECT_EQ(litIn(0, 0, 100, 60), 0);
    EXPECT_EQ(d->getDisplayStatsFigures(), nullptr);

    d->setDisplayStats(true);
    drawFrame(nullptr);
    const int corner = litIn(0, 0, 100, 60);
    EXPECT_GT(corner, 100);
    EXPECT_EQ(litIn(100, 0, 130, kStatsH), 0); // only the corner and the square
    EXPECT_EQ(litIn(0, 60, 130, kStatsH), 0);
    ASSERT_NE(d->getDisplayStatsFigures(), nullptr);
    EXPECT_EQ(d->getDisplayStatsFigures()->getText(), "GL verts: 4\nGL calls: 1\n0.0 / 0.000");

    // Four frames of an eighth of a second: the figures change at half a second.
    for (int i = 0; i < 3; ++i)
        d->mainLoop(0.125f);
    EXPECT_EQ(d->getDisplayStatsFigures()->getText(), "GL verts: 4\nGL calls: 1\n0.0 / 0.000");
    d->mainLoop(0.125f);
    EXPECT_EQ(d->getDisplayStatsFigures()->getText(), "GL verts: 4\nGL calls: 1\n8.0 / 0.125");

    d->setDisplayStats(false);
    drawFrame(nullptr);
    EXPECT_EQ(litIn(0, 0, 100, 60), 0);
    expectPixel(140, 80, Rgba{0, 0, 255, 255});
}

} // namespace
