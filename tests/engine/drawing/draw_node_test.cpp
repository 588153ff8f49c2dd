// The draw node's point-list forms: what each records.
#include <gtest/gtest.h>

#include "engine/actions/ActionInterval.h"
#include "engine/drawing/DrawNode.h"
#include "tests/engine/engine_test_support.h"

namespace {

using engine::Color4F;
using engine::DrawNode;
using engine::Vec2;
using Kind = DrawNode::Primitive::Kind;
using DrawNodePointLists = enginetest::EngineTest;

// Calls the draw node's shape functions and checks the list that getPrimitives returns, without
// rendering anything. The first test compares kind, point count and style entry by entry, in call
// order. The second passes empty and null lists, and the third shows that splines are stored as
// polylines already sampled into points.
TEST_F(DrawNodePointLists, PolygonPolyAndPointsKeepTheirPointsAndStyle) {
    DrawNode node;
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Color4F red(1, 0, 0, 1), blue(0, 0, 1, 1);
    node.drawPolygon(square, 4, red, 2.0f, blue);
    node.drawSolidPoly(square, 3, blue);
    node.drawPoly(square, 4, true, red);
    node.drawPoints(square, 2, red);
    const auto& recorded = node.getPrimitives();
    ASSERT_EQ(4u, recorded.size());
    EXPECT_EQ(Kind::Polygon, recorded[0].kind);
    EXPECT_EQ(4u, recorded[0].points.size());
    EXPECT_EQ(2.0f, recorded[0].borderWidth);
    EXPECT_EQ(1.0f, recorded[0].borderColor.b);
    EXPECT_EQ(Kind::Polygon, recorded[1].kind);
    EXPECT_EQ(3u, recorded[1].points.size());
    EXPECT_EQ(0.0f, recorded[1].borderWidth);
    EXPECT_EQ(Kind::Poly, recorded[2].kind);
    EXPECT_TRUE(recorded[2].closed);
    EXPECT_EQ(Kind::Points, recorded[3].kind);
    EXPECT_EQ(Vec2(10, 0), recorded[3].points[1]);
}

TEST_F(DrawNodePointLists, EmptyListsRecordNothing) {
    DrawNode node;
    const Vec2 one[] = {{1, 1}};
    // A zero count with a valid array and a null array with a positive count are tried separately,
    // so a check on just one of the two would let a primitive through.
    node.drawPolygon(one, 0, Color4F(), 1.0f, Color4F());
    node.drawPolygon(nullptr, 3, Color4F(), 1.0f, Color4F());
    node.drawPoly(one, 0, false, Color4F());
    node.drawPoints(nullptr, 1, Color4F());
    node.drawCatmullRom(nullptr, 4, Color4F());
    EXPECT_TRUE(node.getPrimitives().empty());
}

TEST_F(DrawNodePointLists, SplinesPassThroughTheirControlPoints) {
    DrawNode node;
    auto* points = engine::PointArray::create(3);
    points->addControlPoint(Vec2(0, 0));
    points->addControlPoint(Vec2(10, 20));
    points->addControlPoint(Vec2(20, 0));
    node.drawCatmullRom(points, 4, Color4F(1, 1, 1, 1));
    node.drawCardinalSpline(points, 1.0f, 2, Color4F(1, 1, 1, 1));
    const auto& recorded = node.getPrimitives();
    ASSERT_EQ(2u, recorded.size());
    EXPECT_EQ(Kind::Poly, recorded[0].kind);
    EXPECT_FALSE(recorded[0].closed);
    // Four segments give five samples, at 0, 1/4, 1/2, 3/4 and 1 of the way, so indices 0, 2 and 4
    // land on the three control points.
    ASSERT_EQ(5u, recorded[0].points.size());
    EXPECT_EQ(Vec2(0, 0), recorded[0].points[0]);
    EXPECT_EQ(Vec2(10, 20), recorded[0].points[2]);
    EXPECT_EQ(Vec2(20, 0), recorded[0].points[4]);
    // Tension 1 gives straight lines between the control points.
    ASSERT_EQ(3u, recorded[1].points.size());
    // Two segments give three samples, so index 1 is the halfway one, on the middle control point.
    EXPECT_EQ(Vec2(10, 20), recorded[1].points[1]);
}

} // namespace
