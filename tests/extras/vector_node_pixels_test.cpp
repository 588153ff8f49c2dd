// Vector-drawing nodes drawn by the renderer into the offscreen frame and read
// back. The frame is white; expected pixels come from hand geometry (which
// pixels a shape covers, half-covered pixels at half-pixel edges).
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"
#include "extras/vector/NVGNode.h"
#include "support/gl_frame.h"

namespace {

using engine::Color4F;
using engine::Vec2;
using engine::extension::NVGDrawNode;
using gltest::Rgba;

const Color4F kRedF(1, 0, 0, 1), kBlueF(0, 0, 1, 1), kBlackF(0, 0, 0, 1), kGreenF(0, 1, 0, 1);
const Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kGreen{0, 255, 0, 255};

class VectorNodePixels : public gltest::GLFrame {
protected:
    // A 64 x 64 frame showing 64 x 64 design units (or fewer, magnified), white.
    void SetUp() override {
        GLFrame::SetUp();
        // A skip inside the base SetUp returns from that function alone, so this check keeps
        // start() from running in a test already marked as skipped.
        if (IsSkipped())
            return;
        start(64, 64);
    }

    // Builds a fresh scene and node; `design` units span `frame` pixels, so start(32, 64) gives
    // two pixels per unit. A test may call it again, and `scene` and `node` then point to the new
    // pair.
    void start(int design, int frame) {
        engine::Director* d = director(frame, frame, static_cast<float>(design), static_cast<float>(design));
        d->setClearColor(Color4F(1, 1, 1, 1));
        scene = engine::Scene::create();
        node = NVGDrawNode::create();
        scene->addChild(node);
    }

    void frame() { drawFrame(scene); }

    // Pixels the shape darkened or coloured, away from white.
    bool inked(int x, int y) const {
        const Rgba c = at(x, y);
        // White sums to 765, so a pixel counts as inked below 675. Half-covered black, about 128
        // in each channel, sums to 384 and counts; a faint grey of 225 sums to exactly 675 and
        // does not.
        return c.r + c.g + c.b < 3 * 255 - 90;
    }

    void expectAllWhite() {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (!near(at(x, y), kWhite)) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << at(x, y);
                    return;
                }
    }

    engine::Scene* scene = nullptr;
    NVGDrawNode* node = nullptr;
};

TEST_F(VectorNodePixels, NewNodeDrawsNothing) {
    frame();
    expectAllWhite();
    // Nothing to draw must also cost nothing: a count of 0 tells a skipped raster from a blank
    // one.
    EXPECT_EQ(node->getRasterCount(), 0u);
}

TEST_F(VectorNodePixels, SolidRectFillsInsideWithABlackOutlineOnItsEdges) {
    node->drawSolidRect(Vec2(10, 10), Vec2(30, 50), kRedF);
    frame();
    expectPixel(20, 30, kRed);
    expectPixel(12, 12, kRed);
    expectPixel(28, 48, kRed);
    for (const auto& outside : {std::make_pair(7, 30), std::make_pair(33, 30), std::make_pair(20, 7),
                                std::make_pair(20, 53), std::make_pair(60, 60)})
        expectPixel(outside.first, outside.second, kWhite);
    // A width-1 stroke on x = 10 covers half of columns 9 and 10: grey over white, dark red over red.
    for (int y : {20, 30, 40}) {
        expectPixel(9, y, Rgba{128, 128, 128, 255}, 12);
        expectPixel(10, y, Rgba{128, 0, 0, 255}, 12);
        expectPixel(29, y, Rgba{128, 0, 0, 255}, 12);
        expectPixel(30, y, Rgba{128, 128, 128, 255}, 12);
    }
    for (int x : {15, 25}) { // y counted from the bottom
        expectPixel(x, 9, Rgba{128, 128, 128, 255}, 12);
        expectPixel(x, 10, Rgba{128, 0, 0, 255}, 12);
        expectPixel(x, 49, Rgba{128, 0, 0, 255}, 12);
        expectPixel(x, 50, Rgba{128, 128, 128, 255}, 12);
    }
}

TEST_F(VectorNodePixels, StrokedCircleInksItsRadiusOnly) {
    node->drawCircle(Vec2(32, 32), 20, kBlueF);
    node->setLineWidth(3); // the ring covers 18.5 .. 21.5 from the centre
    frame();
    // Column 51 spans 19 to 20 units right of the centre and column 12 spans 19 to 20 left of it,
    // both inside the ring; column 40 is 8 away and column 56 is 24 away.
    expectPixel(51, 32, kBlue);
    expectPixel(12, 32, kBlue);
    expectPixel(32, 51, kBlue);
    expectPixel(32, 12, kBlue);
    expectPixel(32, 32, kWhite);
    expectPixel(40, 32, kWhite);
    expectPixel(56, 32, kWhite);
}

TEST_F(VectorNodePixels, EdgesThroughPixelCentresAreHalfCovered) {
    node->setLineColor(Color4F(0, 0, 0, -1)); // no stroke: only the fill's own edges
    // Column 10 runs from 10 to 11, so an edge at 10.5 covers half of it: blue over white gives
    // 128, 128, 255. Column 30 and row 40 are cut the same way, while columns 9 and 31 stay clear.
    const Vec2 square[4] = {Vec2(10.5f, 10.5f), Vec2(30.5f, 10.5f), Vec2(30.5f, 40.5f), Vec2(10.5f, 40.5f)};
    node->drawSolidPolygon(square, 4, kBlueF);
    frame();
    expectPixel(20, 20, kBlue);
    expectPixel(10, 20, Rgba{128, 128, 255, 255}, 10);
    expectPixel(30, 20, Rgba{128, 128, 255, 255}, 10);
    expectPixel(20, 40, Rgba{128, 128, 255, 255}, 10);
    expectPixel(9, 20, kWhite);
    expectPixel(31, 20, kWhite);
}

TEST_F(VectorNodePixels, NegativeOpacityHidesFillAndStrokeUntilAWidthBringsBackABlackStroke) {
    node->drawSolidRect(Vec2(10, 10), Vec2(30, 50), kRedF);
    node->setOpacityf(-1);
    frame();
    expectAllWhite();
    // The width alone restores the outline, in black; the fill stays hidden, which the white pixel
    // at (20, 30) checks. At the top edge, y = 50, the stroke covers 49 to 51, so row 49 is full
    // black.
    node->setLineWidth(2); // covers 9 .. 11 around x = 10
    frame();
    expectPixel(9, 30, kBlack);
    expectPixel(10, 30, kBlack);
    expectPixel(20, 30, kWhite);
    expectPixel(20, 49, kBlack);
}

struct ArcCase {
    const char* name;
    int direction;
    bool belowRight, aboveRight, aboveLeft, belowLeft;
};

class VectorArcPixels : public VectorNodePixels, public ::testing::WithParamInterface<ArcCase> {};

// Both ways round join the same two ends: angle 0 to the right of the centre and angle 90 straight
// below it. Clockwise covers the one quarter between them, the other way covers the remaining
// three.
TEST_P(VectorArcPixels, QuarterArcTurnsTheGivenWay) {
    node->drawArc(Vec2(32, 32), 16, 0, 90, GetParam().direction, kBlackF);
    node->setLineWidth(3);
    frame();
    // 16 / sqrt(2) is 11.31, so to the right the arc crosses x = 43.31 in pixel 43, or 32 + d. To
    // the left it crosses x = 20.69 in pixel 20, which is why the lower side needs 32 - d - 1.
    const int d = 11; // 16 / sqrt(2)
    EXPECT_EQ(inked(32 + d, 32 - d - 1), GetParam().belowRight);
    EXPECT_EQ(inked(32 + d, 32 + d), GetParam().aboveRight);
    EXPECT_EQ(inked(32 - d - 1, 32 + d), GetParam().aboveLeft);
    EXPECT_EQ(inked(32 - d - 1, 32 - d - 1), GetParam().belowLeft);
    EXPECT_FALSE(inked(32, 32));
}

// Direction 7 expects the same result as 1, so an unknown value is drawn counter-clockwise. The
// case names become part of the test names, where gtest accepts no spaces and no duplicates.
INSTANTIATE_TEST_SUITE_P(Directions, VectorArcPixels,
                         ::testing::Values(ArcCase{"Clockwise", 2, true, false, false, false},
                                           ArcCase{"CounterClockwise", 1, false, true, true, true},
                                           ArcCase{"AnyOtherValue", 7, false, true, true, true}),
                         [](const ::testing::TestParamInfo<ArcCase>& info) { return info.param.name; });

TEST_F(VectorNodePixels, QuadraticPlusAPointDrawsACubicAndFivePointsNothing) {
    // Quadratic (8,8) (8,56) (56,56): middle at P0/4 + C/2 + P2/4 = (20, 44).
    node->drawQuadBezier(Vec2(8, 8), Vec2(8, 56), Vec2(56, 56), kBlackF);
    node->setLineWidth(3);
    frame();
    EXPECT_TRUE(inked(20, 44));
    EXPECT_FALSE(inked(55, 9));
    // Cubic (8,8) (8,56) (56,56) (56,8): middle at (P0 + 3 C1 + 3 C2 + P3) / 8 = (32, 44).
    node->addPoint(Vec2(56, 8));
    frame();
    EXPECT_TRUE(inked(32, 44));
    EXPECT_TRUE(inked(55, 10));
    EXPECT_FALSE(inked(20, 44));
    // A fifth point also removes the cubic already shown instead of leaving it on screen.
    node->addPoint(Vec2(60, 60));
    frame();
    expectAllWhite();
}

TEST_F(VectorNodePixels, ScaledNodeMovesPositionsButNotRadiiOrSizes) {
    node->setPosition(20, 20);
    node->setScale(2.0f);
    node->drawCircle(Vec2(5, 5), 6, kBlackF); // centre at (30, 30), radius still 6
    node->setLineWidth(2);
    frame();
    // The ring covers 5 to 7 from the centre, so pixel 35 is full. With a scaled radius of 12 it
    // would cross x = 42 instead, which the next check rules out.
    expectPixel(35, 30, kBlack);
    EXPECT_FALSE(inked(42, 30));
    EXPECT_FALSE(inked(30, 30));
    node->drawSolidRect(Vec2(5, 5), Vec2(10, 10), kRedF); // origin (30, 30), size 5 x 5
    node->setLineWidth(0.01f);
    frame();
    expectPixel(32, 32, kRed);
    expectPixel(37, 37, kWhite);
}

TEST_F(VectorNodePixels, GlobalZOrdersAgainstSprites) {
    node->drawSolidRect(Vec2(10, 10), Vec2(50, 50), kGreenF);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture(8, 8, [](int, int) {
        return Rgba{255, 0, 0, 255};
    }));
    // Enlarged to 32 x 32, the sprite covers (30, 30) but leaves (12, 12) to the node.
    sprite->setScale(4.0f);
    sprite->setPosition(30, 30);
    scene->addChild(sprite); // drawn after the node at equal Z
    node->setGlobalZOrder(1);
    frame();
    expectPixel(30, 30, kGreen);
    node->setGlobalZOrder(-1);
    frame();
    expectPixel(30, 30, kRed);
    expectPixel(12, 12, kGreen);
}

TEST_F(VectorNodePixels, RasterisesOnlyWhenSomethingChanged) {
    node->drawSolidRect(Vec2(10, 10), Vec2(30, 50), kRedF);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(node->getRasterCount(), 1u);
    expectPixel(20, 30, kRed);
    // Moving the node counts as a change too. The rectangle now spans x = 30 to 50, so column 45
    // turns red and column 20 white.
    node->setPosition(20, 0);
    frame();
    EXPECT_EQ(node->getRasterCount(), 2u);
    expectPixel(45, 30, kRed);
    expectPixel(20, 30, kWhite);
    node->setFillColor(kBlueF);
    frame();
    frame();
    EXPECT_EQ(node->getRasterCount(), 3u);
    expectPixel(45, 30, kBlue);
}

TEST_F(VectorNodePixels, HugeShapesCostOneFrameAndNonFiniteOnesDrawNothing) {
    // A raster of the whole circle would be 20 million pixels across, so the picture has to be
    // limited to what the frame shows; opposite corners must still be filled.
    node->drawSolidCircle(Vec2(32, 32), 1e7f, kBlueF);
    frame();
    expectPixel(0, 0, kBlue);
    expectPixel(63, 63, kBlue);
    // This call replaces the huge circle, so a white frame also shows that the old picture is
    // gone. One NaN coordinate is enough to drop the shape.
    node->drawCircle(Vec2(std::numeric_limits<float>::quiet_NaN(), 32), 10, kBlackF);
    frame();
    expectAllWhite();
    node->drawLine(Vec2(0, 0), Vec2(std::numeric_limits<float>::infinity(), 10), kBlackF);
    frame();
    expectAllWhite();
}

TEST_F(VectorNodePixels, RastersAtTheFramesPixelsPerDesignUnit) {
    start(32, 64); // two pixels per unit
    node->setLineColor(Color4F(0, 0, 0, -1));
    const Vec2 square[4] = {Vec2(4.5f, 4.5f), Vec2(12, 4.5f), Vec2(12, 12), Vec2(4.5f, 12)};
    node->drawSolidPolygon(square, 4, kBlueF);
    frame();
    // The edge at unit 4.5 is pixel edge 9: sharp, not a magnified half-covered texel.
    expectPixel(8, 16, kWhite);
    expectPixel(9, 16, kBlue);
    expectPixel(16, 9, kBlue);
    expectPixel(16, 8, kWhite);
    // Unit 12 is pixel edge 24, so column 23 is the last blue one.
    expectPixel(23, 16, kBlue);
    expectPixel(24, 16, kWhite);
}

} // namespace

namespace {

// Many unchanged nodes draw from one atlas page in one call, each from its own
// room: a mix-up of rooms would show a neighbour's colour.
TEST_F(VectorNodePixels, UnchangedNodesShareAnAtlasPageAndDrawInOneCall) {
    using engine::extension::RasterAtlas;
    node->removeFromParent();
    std::vector<NVGDrawNode*> nodes;
    const Color4F colours[3] = {kRedF, kGreenF, kBlueF};
    for (int i = 0; i < 12; ++i) {
        NVGDrawNode* square = NVGDrawNode::create();
        square->setLineColor(Color4F(0, 0, 0, -1));
        // Sides run 6, 7, 8 in turn. The cells are 15 apart, so even the largest square, from 47
        // to 55, neither touches a neighbour nor leaves the frame.
        const float side = 6.0f + static_cast<float>(i % 3); // three sizes share rows
        const float x = 2.0f + static_cast<float>(i % 4) * 15.0f, y = 2.0f + static_cast<float>(i / 4) * 15.0f;
        square->drawSolidRect(Vec2(x, y), Vec2(x + side, y + side), colours[i % 3]);
        scene->addChild(square);
        nodes.push_back(square);
    }
    frame();
    // Twelve nodes fit in a single batch because they share one texture, hence the page count
    // checked next.
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawnBatches(), 1);
    EXPECT_EQ(RasterAtlas::shared().pageCount(), 1u);
    const Rgba expected[3] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 12; ++i)
        expectPixel(5 + (i % 4) * 15, 5 + (i / 4) * 15, expected[i % 3]);

    // Freed rooms are taken again by new images; the pictures stay right.
    for (int i = 0; i < 12; i += 2)
        nodes[i]->removeFromParent();
    // Refills the six emptied cells in black, a colour no earlier square had, so an old image left
    // in a reused room would show.
    for (int i = 0; i < 12; i += 2) {
        NVGDrawNode* square = NVGDrawNode::create();
        square->setLineColor(Color4F(0, 0, 0, -1));
        const float x = 2.0f + static_cast<float>(i % 4) * 15.0f, y = 2.0f + static_cast<float>(i / 4) * 15.0f;
        square->drawSolidRect(Vec2(x, y), Vec2(x + 6, y + 6), kBlackF);
        scene->addChild(square);
    }
    frame();
    EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawnBatches(), 1);
    for (int i = 0; i < 12; ++i)
        expectPixel(5 + (i % 4) * 15, 5 + (i / 4) * 15, i % 2 == 0 ? kBlack : expected[i % 3]);
}

TEST(VectorRasterAtlas, ReusesFreedRoomAndGivesEmptyPagesBack) {
    using engine::extension::RasterAtlas;
    RasterAtlas& atlas = RasterAtlas::shared();
    // The atlas is shared by the whole process and may already hold pages, so the end is compared
    // with this count and not with zero.
    const std::size_t before = atlas.pageCount();
    std::vector<unsigned char> image(30 * 30 * 4, 255);
    RasterAtlas::Slot a, b, c, big;
    ASSERT_TRUE(atlas.store(a, image.data(), 30, 30));
    ASSERT_TRUE(atlas.store(b, image.data(), 30, 30));
    EXPECT_EQ(a.page, b.page);
    EXPECT_NE(a.x, b.x); // side by side, never overlapping
    EXPECT_GE(b.x, a.x + 30);
    // Noted before release(), which leaves a slot empty, as the last check shows for b.
    const int roomX = a.x, roomY = a.y;
    atlas.release(a);
    ASSERT_TRUE(atlas.store(c, image.data(), 28, 28)); // fits the freed room
    EXPECT_EQ(c.x, roomX);
    EXPECT_EQ(c.y, roomY);
    std::vector<unsigned char> huge(1100 * 20 * 4, 255);
    ASSERT_TRUE(atlas.store(big, huge.data(), 1100, 20)); // wider than a page: a page of its own
    EXPECT_NE(big.page, b.page);
    atlas.release(b);
    atlas.release(c);
    atlas.release(big);
    EXPECT_EQ(atlas.pageCount(), before);
    EXPECT_TRUE(b.empty());
}

} // namespace
