// The vector-drawing kit on bare Cairo images (no GL). Expected pixels come
// from hand geometry: coverage of shapes laid on the pixel grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "extras/vector/VectorCanvas.h"

namespace {

using engine::extension::vector::Canvas;
using engine::extension::vector::Paint;
using engine::extension::vector::UnitsToPixels;
using engine::extension::vector::Winding;

constexpr float kPi = 3.14159265f;

struct Argb {
    int a, r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Argb& c) {
    return out << "(a " << c.a << ", r " << c.r << ", g " << c.g << ", b " << c.b << ")";
}

class CanvasTest : public ::testing::Test {
protected:
    void begin(int w, int h, UnitsToPixels mapping = {}) { ASSERT_TRUE(canvas.beginFrame(w, h, mapping)); }

    Argb at(int x, int y) const {
        uint32_t v = 0;
        std::memcpy(&v, canvas.pixels() + y * canvas.stride() + x * 4, 4);
        return Argb{static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                    static_cast<int>(v & 255)};
    }
    int alpha(int x, int y) const { return at(x, y).a; }

    Canvas canvas;
};

TEST_F(CanvasTest, FilledRectangleCoversExactlyItsPixelsPremultiplied) {
    begin(12, 12);
    canvas.beginPath();
    canvas.rect(2, 3, 5, 4);
    canvas.fillColor(Paint{0.0f, 0.0f, 1.0f, 0.5f});
    canvas.fill();
    ASSERT_TRUE(canvas.endFrame());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 3 && y < 7;
            const Argb c = at(x, y);
            if (inside) {
                EXPECT_NEAR(c.a, 128, 1) << x << "," << y;
                EXPECT_NEAR(c.b, 128, 1) << x << "," << y; // premultiplied: blue times alpha
                EXPECT_EQ(c.r + c.g, 0) << x << "," << y;
            } else {
                EXPECT_EQ(c.a, 0) << x << "," << y << " " << c;
            }
        }
}

TEST_F(CanvasTest, MappingScalesAndMovesUnitsOntoPixels) {
    UnitsToPixels twice;
    twice.scaleX = twice.scaleY = 2.0;
    twice.offsetX = -2.0; // unit 1 lands on pixel 0
    begin(8, 8, twice);
    canvas.beginPath();
    canvas.rect(1, 0, 2, 1);
    canvas.fill();
    canvas.endFrame();
    EXPECT_EQ(alpha(0, 0), 255);
    EXPECT_EQ(alpha(3, 1), 255);
    EXPECT_EQ(alpha(4, 0), 0);
    EXPECT_EQ(alpha(0, 2), 0);
}

TEST_F(CanvasTest, EllipseHasSolidInsideAndAntialiasedRim) {
    begin(40, 40);
    canvas.beginPath();
    // The rim crosses the centre of pixel 26 on the row through the centre.
    canvas.ellipse(16.0f, 16.5f, 10.5f, 10.5f);
    canvas.fill();
    canvas.endFrame();
    EXPECT_EQ(alpha(16, 16), 255);
    EXPECT_EQ(alpha(24, 16), 255);
    const int rim = alpha(26, 16);
    EXPECT_GT(rim, 64);
    EXPECT_LT(rim, 192);
    EXPECT_EQ(alpha(28, 16), 0);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(24, 24), 0); // 8.5 and 7.5 from the centre: outside radius 10.5
}

TEST_F(CanvasTest, EllipsesAreSeparateClosedSubPathsFilledNonZero) {
    begin(40, 20);
    canvas.beginPath();
    canvas.moveTo(0, 0); // not joined to the ellipses
    canvas.ellipse(10, 10, 8, 4);
    canvas.ellipse(16, 10, 8, 4); // overlaps the first: non-zero keeps the overlap
    canvas.fillColor(Paint{1, 1, 1, 1});
    canvas.fill();
    canvas.endFrame();
    EXPECT_EQ(alpha(13, 10), 255); // in both
    EXPECT_EQ(alpha(3, 10), 255);
    EXPECT_EQ(alpha(22, 10), 255);
    EXPECT_EQ(alpha(10, 15), 0); // past the short radius
    EXPECT_EQ(alpha(1, 1), 0);
}

TEST_F(CanvasTest, DefaultStrokeIsOpaqueBlackOnePixelWide) {
    begin(20, 20);
    canvas.fillColor(Paint{1, 0, 0, 1}); // reset by the next frame
    canvas.strokeWidth(5);
    begin(20, 20);
    canvas.beginPath();
    canvas.moveTo(2, 10.5f);
    canvas.lineTo(18, 10.5f);
    canvas.stroke();
    canvas.endFrame();
    const Argb ink = at(10, 10);
    EXPECT_EQ(ink.a, 255);
    EXPECT_EQ(ink.r + ink.g + ink.b, 0);
    EXPECT_EQ(alpha(10, 9), 0);
    EXPECT_EQ(alpha(10, 11), 0);
    EXPECT_EQ(alpha(1, 10), 0); // butt cap: nothing before the start
    EXPECT_EQ(alpha(18, 10), 0);
}

TEST_F(CanvasTest, ColoursAreClampedWhenPainting) {
    begin(8, 8);
    canvas.beginPath();
    canvas.rect(0, 0, 8, 8);
    canvas.fillColor(Paint{2.0f, -1.0f, 0.0f, 255.0f});
    canvas.fill();
    canvas.endFrame();
    const Argb c = at(4, 4);
    EXPECT_EQ(c.a, 255);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
}

TEST_F(CanvasTest, CurvesEndWhereTheyShouldAndQuadraticsKeepTheirShape) {
    // Quadratic (2,2) (30,2) (30,30): its middle is P0/4 + C/2 + P2/4 = (23, 9).
    // Cubic (2,38) (2,58) (30,58) (30,38): its middle is (P0 + 3 C1 + 3 C2 + P3) / 8 = (16, 53).
    begin(40, 64);
    canvas.beginPath();
    canvas.moveTo(2, 2);
    canvas.quadTo(30, 2, 30, 30);
    canvas.moveTo(2, 38);
    canvas.bezierTo(2, 58, 30, 58, 30, 38);
    canvas.strokeWidth(2);
    canvas.stroke();
    canvas.endFrame();
    EXPECT_GT(alpha(23, 9), 100);
    EXPECT_EQ(alpha(26, 5), 0); // where a cubic with both controls at C would pass
    EXPECT_GT(alpha(2, 2), 100);
    EXPECT_GT(alpha(29, 29), 100);
    EXPECT_EQ(alpha(29, 31), 0); // butt cap at the end
    EXPECT_GT(alpha(16, 52) + alpha(16, 53), 200);
    EXPECT_GT(alpha(2, 38), 100);
    EXPECT_GT(alpha(29, 38), 100);
    EXPECT_EQ(alpha(16, 40), 0);
}

struct ArcCase {
    const char* name;
    Winding direction;
    bool belowRight, aboveRight, aboveLeft, belowLeft;
};

class CanvasArcTest : public CanvasTest, public ::testing::WithParamInterface<ArcCase> {};

TEST_P(CanvasArcTest, QuarterFromZeroToRightAngleTurnsTheGivenWay) {
    // y grows down: angle pi/2 points down, so clockwise goes through the lower right.
    begin(40, 40);
    canvas.beginPath();
    canvas.arc(20, 20, 10, 0.0f, kPi / 2, GetParam().direction);
    canvas.strokeWidth(2);
    canvas.stroke();
    canvas.endFrame();
    const int d = 7; // 10 / sqrt(2)
    EXPECT_EQ(alpha(20 + d, 20 + d) > 100, GetParam().belowRight);
    EXPECT_EQ(alpha(20 + d, 20 - d - 1) > 100, GetParam().aboveRight);
    EXPECT_EQ(alpha(20 - d - 1, 20 - d - 1) > 100, GetParam().aboveLeft);
    EXPECT_EQ(alpha(20 - d - 1, 20 + d) > 100, GetParam().belowLeft);
}

INSTANTIATE_TEST_SUITE_P(Directions, CanvasArcTest,
                         ::testing::Values(ArcCase{"Clockwise", Winding::Clockwise, true, false, false, false},
                                           ArcCase{"CounterClockwise", Winding::CounterClockwise, false, true, true,
                                                   true}),
                         [](const ::testing::TestParamInfo<ArcCase>& info) { return info.param.name; });

TEST_F(CanvasTest, ArcIsJoinedByALineToTheCurrentPoint) {
    begin(40, 40);
    canvas.beginPath();
    canvas.moveTo(2, 30.5f);
    canvas.arc(20, 20, 10, 0.0f, kPi / 2, Winding::Clockwise); // starts at (30, 20)
    canvas.stroke();
    canvas.endFrame();
    // The join runs from (2, 30.5) to (30, 20): at x = 16 it is at y = 25.25.
    EXPECT_GT(alpha(16, 25), 60);
    EXPECT_EQ(alpha(16, 20), 0);
}

TEST_F(CanvasTest, FullTurnsAndMoreStopAtOneTurn) {
    begin(40, 40);
    canvas.beginPath();
    canvas.arc(20, 20, 10, 0.0f, 7 * kPi, Winding::CounterClockwise);
    canvas.fillColor(Paint{1, 1, 1, 1});
    canvas.fill();
    canvas.endFrame();
    EXPECT_EQ(alpha(20, 20), 255);
    EXPECT_EQ(alpha(20, 12), 255);
    EXPECT_EQ(alpha(20, 28), 255);
    EXPECT_EQ(alpha(20, 32), 0);
}

TEST_F(CanvasTest, NoFrameWithoutPixels) {
    EXPECT_FALSE(canvas.beginFrame(0, 10, UnitsToPixels{}));
    EXPECT_FALSE(canvas.endFrame());
    EXPECT_EQ(canvas.pixels(), nullptr);
    canvas.beginPath(); // calls outside a frame do nothing
    canvas.rect(0, 0, 1, 1);
    canvas.fill();
}

} // namespace
