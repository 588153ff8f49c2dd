// Every draw-node primitive drawn by the renderer into the offscreen frame.
// Probes sit well inside or well outside each shape (never on a soft edge);
// where they fall comes from the geometry worked out by hand.
#include <functional>

#include "engine/actions/ActionInterval.h"
#include "engine/drawing/DrawNode.h"
#include "support/gl_frame.h"

namespace {

using engine::Color4F;
using engine::DrawNode;
using engine::Vec2;
using gltest::Rgba;

// Checks draw-node output by reading single pixels back from a 64 x 64 frame. Most shapes are rows
// of a table: each row holds a function that records the shape into a fresh node and the pixels to
// look at, and one parameterised test puts the node in a scene, draws a frame and compares them.
// Two tests outside the table cover what a single shape can't show: transform, clearing and pass
// count, and the order between nodes. Drawing calls only record, so pixels are read after
// drawFrame.
const Color4F kRedF(1, 0, 0, 1), kGreenF(0, 1, 0, 1);
// Colours go in as floats from 0 to 1 and are read back as bytes. Black is what a pixel holds when
// no shape touched it.
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

// A pixel is named by its lower left corner, so (x, y) has its centre at (x + 0.5, y + 0.5). The
// expected positions in the table depend on this.
struct Probe {
    int x, y;
    Rgba expected;
};

struct DrawCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::function<void(DrawNode*)> draw;
    // Red or green entries prove that the shape is there; black ones prove that it does not spill
    // over or fill what should stay open.
    std::vector<Probe> probes;
};

class DrawNodePixels : public gltest::GLFrame, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawNodePixels, PrimitiveCoversItsPixelsOnly) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    DrawNode* node = DrawNode::create();
    // The shape is recorded before the node joins the scene; the node keeps it until the frame is
    // drawn.
    GetParam().draw(node);
    scene->addChild(node);
    drawFrame(scene);
    for (const Probe& probe : GetParam().probes)
        expectPixel(probe.x, probe.y, probe.expected);
}

// Three control points, symmetric about x = 32.5, shared by both spline cases. On the straight
// left leg x grows 24 while y grows 40, so at the centre of row 26 x is 8.5 + 16 * 0.6 = 18.1,
// which is why pixel (18, 26) is probed; its mirror image, 46.9, gives (46, 26).
engine::PointArray* arch() {
    engine::PointArray* points = engine::PointArray::create();
    points->addControlPoint(Vec2(8.5f, 10.5f));
    points->addControlPoint(Vec2(32.5f, 50.5f));
    points->addControlPoint(Vec2(56.5f, 10.5f));
    return points;
}

// Line probes sit where a line crosses a row or column away from pixel
// edges; lines start at pixel centres (x.5), which they cover.
const DrawCase kDrawCases[] = {
    {"Dot",
     [](DrawNode* n) { n->drawDot(Vec2(32, 32), 10, kRedF); },
     {{32, 32, kRed}, {39, 32, kRed}, {32, 24, kRed}, {40, 40, kBlack}, {44, 32, kBlack}}},
    {"TranslucentDotIsBlendedPremultiplied",
     [](DrawNode* n) { n->drawDot(Vec2(32, 32), 10, Color4F(1, 0, 0, 0.5f)); },
     {{32, 32, Rgba{128, 0, 0, 255}}}},
    {"Point",
     [](DrawNode* n) { n->drawPoint(Vec2(20, 20), 4, kRedF); },
     {{18, 18, kRed}, {21, 21, kRed}, {23, 20, kBlack}, {20, 16, kBlack}}},
    {"PointsOfTwoSizes",
     [](DrawNode* n) {
         const Vec2 small[] = {Vec2(10.5f, 10.5f), Vec2(50.5f, 10.5f)};
         // No size is given here, and the black probe at (11, 10) holds the default to a single
         // pixel.
         n->drawPoints(small, 2, kRedF);
         const Vec2 big[] = {Vec2(32, 40)};
         // Size 6 around (32, 40) covers x 29 to 35 and y 37 to 43, so pixel 34 is lit and 36 is
         // not.
         n->drawPoints(big, 1, 6.0f, kGreenF);
     },
     {{10, 10, kRed}, {50, 10, kRed}, {11, 10, kBlack}, {30, 38, kGreen}, {34, 42, kGreen}, {36, 40, kBlack}}},
    {"Line",
     [](DrawNode* n) { n->drawLine(Vec2(4.5f, 20.5f), Vec2(60.5f, 20.5f), kRedF); },
     {{5, 20, kRed}, {32, 20, kRed}, {59, 20, kRed}, {32, 22, kBlack}, {32, 18, kBlack}, {62, 20, kBlack}}},
    {"RectOutline",
     [](DrawNode* n) { n->drawRect(Vec2(10.5f, 10.5f), Vec2(50.5f, 40.5f), kRedF); },
     {{30, 10, kRed}, {30, 40, kRed}, {10, 25, kRed}, {50, 25, kRed}, {30, 25, kBlack}, {30, 45, kBlack}}},
    {"SolidRect",
     [](DrawNode* n) { n->drawSolidRect(Vec2(10, 10), Vec2(30, 20), kRedF); },
     {{10, 10, kRed}, {29, 19, kRed}, {20, 15, kRed}, {30, 15, kBlack}, {20, 20, kBlack}, {9, 15, kBlack}}},
    {"CircleOutline",
     [](DrawNode* n) { n->drawCircle(Vec2(32.5f, 32.5f), 20, 0, 64, false, kRedF); },
     {{52, 32, kRed}, {12, 33, kRed}, {32, 52, kRed}, {32, 32, kBlack}, {42, 32, kBlack}, {56, 32, kBlack}}},
    {"CircleWithLineToCentre",
     [](DrawNode* n) { n->drawCircle(Vec2(32.5f, 32.5f), 20, 0, 64, true, kRedF); },
     {{42, 32, kRed}, {33, 32, kRed}, {32, 42, kBlack}, {22, 32, kBlack}}},
    {"CircleScaled",
     [](DrawNode* n) { n->drawCircle(Vec2(32.5f, 32.5f), 20, 0, 64, false, 0.5f, 1.0f, kRedF); },
     {{42, 32, kRed}, {22, 33, kRed}, {32, 52, kRed}, {52, 32, kBlack}}},
    {"SolidCircle",
     [](DrawNode* n) { n->drawSolidCircle(Vec2(32, 32), 15, 0, 48, kRedF); },
     {{32, 32, kRed}, {44, 32, kRed}, {32, 20, kRed}, {44, 44, kBlack}, {49, 32, kBlack}}},
    {"SolidCircleScaled",
     [](DrawNode* n) { n->drawSolidCircle(Vec2(32, 32), 15, 0, 48, 2.0f, 0.5f, kRedF); },
     {{56, 32, kRed}, {8, 32, kRed}, {32, 37, kRed}, {32, 42, kBlack}}},
    // Midpoint (32, 32.75), level there; the middle sample falls on it.
    {"QuadBezier",
     [](DrawNode* n) { n->drawQuadBezier(Vec2(5.5f, 5.5f), Vec2(32, 60), Vec2(58.5f, 5.5f), 20, kRedF); },
     {{32, 32, kRed}, {5, 5, kRed}, {32, 40, kBlack}, {32, 20, kBlack}, {58, 20, kBlack}}},
    // Midpoint 0.125 * 5.5 + 0.375 * (10 + 54) + 0.125 * 58.5 = 32; y likewise 0.75 * 43 + 0.25 * 5.5 = 33.625.
    {"CubicBezier",
     [](DrawNode* n) {
         // The two inner points share one height and so do the two ends, so the curve is level at
         // its middle. With 20 segments, sample 10 falls exactly there.
         n->drawCubicBezier(Vec2(5.5f, 5.5f), Vec2(10, 43), Vec2(54, 43), Vec2(58.5f, 5.5f), 20, kRedF);
     },
     {{32, 33, kRed}, {5, 5, kRed}, {32, 40, kBlack}, {32, 26, kBlack}}},
    {"SegmentWithRoundEnds",
     [](DrawNode* n) { n->drawSegment(Vec2(12, 32), Vec2(52, 32), 6, kRedF); },
     {{32, 32, kRed},
      {32, 35, kRed},
      {32, 28, kRed},
      {8, 32, kRed},
      {55, 32, kRed},
      {32, 39, kBlack},
      {4, 32, kBlack},
      {57, 37, kBlack}}},
    {"Triangle",
     [](DrawNode* n) { n->drawTriangle(Vec2(10, 10), Vec2(50, 10), Vec2(10, 50), kRedF); },
     {{15, 15, kRed}, {40, 15, kRed}, {15, 40, kRed}, {35, 35, kBlack}, {5, 5, kBlack}}},
    {"PolygonFilledWithBorder",
     [](DrawNode* n) {
         const Vec2 square[] = {Vec2(16, 16), Vec2(48, 16), Vec2(48, 48), Vec2(16, 48)};
         // The border of width 4 is centred on the edge: on the left it covers x 14 to 18, so
         // pixel 16 is red, 12 black and 20 green. The centre of pixel (14, 14) lies about 2.12
         // from the corner, more than half the width, so a rounded corner would miss it.
         n->drawPolygon(square, 4, kGreenF, 4, kRedF);
     },
     {{32, 32, kGreen},
      {20, 20, kGreen},
      {16, 32, kRed},
      {47, 32, kRed},
      {32, 15, kRed},
      {14, 14, kRed},
      {12, 32, kBlack},
      {32, 51, kBlack}}},
    // An L whose notch (top right) stays empty.
    {"ConcavePolygonLeavesItsNotch",
     [](DrawNode* n) {
         const Vec2 ell[] = {Vec2(10, 10), Vec2(54, 10), Vec2(54, 30), Vec2(30, 30), Vec2(30, 54), Vec2(10, 54)};
         // Pixel (35, 35) is the telling probe: it lies in the notch but inside the convex hull,
         // whose edge there is x + y = 84, so filling the hull would turn it red.
         n->drawSolidPoly(ell, 6, kRedF);
     },
     {{20, 20, kRed}, {50, 20, kRed}, {20, 50, kRed}, {45, 45, kBlack}, {35, 35, kBlack}}},
    {"PolyOpen",
     [](DrawNode* n) {
         const Vec2 corner[] = {Vec2(10.5f, 50.5f), Vec2(10.5f, 10.5f), Vec2(50.5f, 10.5f)};
         // A closing line would run along x + y = 61. The centres of (30, 30) and (20, 40) both
         // lie on it, so they must stay black.
         n->drawPoly(corner, 3, false, kRedF);
     },
     {{10, 30, kRed}, {30, 10, kRed}, {30, 30, kBlack}, {20, 40, kBlack}}},
    {"PolyClosed",
     [](DrawNode* n) {
         const Vec2 corner[] = {Vec2(10.5f, 50.5f), Vec2(10.5f, 10.5f), Vec2(50.5f, 10.5f)};
         // The same corner, now with the closing line through (30, 30). Pixel (20, 20) is inside
         // the triangle and stays black, since a closed poly is an outline and is not filled.
         n->drawPoly(corner, 3, true, kRedF);
     },
     {{10, 30, kRed}, {30, 10, kRed}, {30, 30, kRed}, {20, 20, kBlack}}},
    // Tension 1 gives straight lines between the control points.
    {"CardinalSplineOfTensionOneIsStraight",
     [](DrawNode* n) { n->drawCardinalSpline(arch(), 1.0f, 40, kRedF); },
     {{8, 10, kRed}, {18, 26, kRed}, {32, 50, kRed}, {46, 26, kRed}, {32, 30, kBlack}, {32, 54, kBlack}}},
    // Through the top control point, level there by symmetry.
    {"CatmullRom",
     [](DrawNode* n) { n->drawCatmullRom(arch(), 40, kRedF); },
     {{32, 50, kRed}, {8, 10, kRed}, {32, 30, kBlack}, {32, 54, kBlack}}},
};

INSTANTIATE_TEST_SUITE_P(Primitives, DrawNodePixels, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DrawNodeFrame : public gltest::GLFrame {};

// The node's transform applies; primitives before a clear are gone; one
// custom command draws triangles, lines and points at the node's place.
TEST_F(DrawNodeFrame, DrawsUnderItsTransformAndForgetsWhatWasCleared) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    DrawNode* node = DrawNode::create();
    node->drawSolidRect(Vec2(0, 0), Vec2(10, 10), kGreenF);
    node->clear();
    // Smaller than the cleared square on purpose: at scale 2 from (30, 20) it covers 30 to 46 by
    // 20 to 36, while the green one would have reached 50 by 40, leaving a rim where it would
    // show.
    node->drawSolidRect(Vec2(0, 0), Vec2(8, 8), kRedF);
    node->drawLine(Vec2(0.5f, 20.25f), Vec2(8.5f, 20.25f), kRedF);
    // Lands at (30 + 2 * 4, 20 + 2 * 10) = (38, 40) and covers x 37 to 39. If the size were scaled
    // as well it would start at x = 36 and light pixel (36, 40).
    node->drawPoint(Vec2(4, 10), 2, kRedF); // pixels, not scaled
    node->setPosition(30, 20);
    node->setScale(2.0f);
    scene->addChild(node);
    drawFrame(scene);
    expectPixel(31, 21, kRed);
    expectPixel(45, 35, kRed);
    expectPixel(48, 38, kBlack); // the cleared green square
    expectPixel(47, 37, kBlack);
    expectPixel(40, 60, kRed); // the line: 20 + 2 * 20.25
    expectPixel(38, 40, kRed);
    expectPixel(36, 40, kBlack);
    // One pass each for the triangles, the lines and the points.
    EXPECT_EQ(node->getDrawPassCount(), 3u);
}

// A later node at a lower global Z is drawn under an earlier one.
TEST_F(DrawNodeFrame, GlobalZOrdersDrawNodesAmongThemselves) {
    director(64, 64);
    engine::Scene* scene = engine::Scene::create();
    DrawNode* top = DrawNode::create();
    top->drawSolidRect(Vec2(0, 0), Vec2(40, 40), kRedF);
    // The other node keeps the default of 0. Without this line the order of adding would decide,
    // and the green square, added last, would cover the overlap.
    top->setGlobalZOrder(1);
    DrawNode* under = DrawNode::create();
    under->drawSolidRect(Vec2(20, 20), Vec2(60, 60), kGreenF);
    scene->addChild(top);
    scene->addChild(under);
    drawFrame(scene);
    // Inside the overlap, 20 to 40 on both axes; the two probes after it each lie in one square
    // alone and show that both were drawn.
    expectPixel(30, 30, kRed);
    expectPixel(50, 50, kGreen);
    expectPixel(10, 10, kRed);
}

} // namespace
