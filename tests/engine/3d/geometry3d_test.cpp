// Boxes and rays: values worked out by hand (or, for the separating-axis
// case, a configuration found by brute force and checked on paper).

#include <cmath>

#include <gtest/gtest.h>

#include "engine/3d/Ray.h"

namespace {

using engine::AABB;
using engine::Mat4;
using engine::OBB;
using engine::Ray;
using engine::Vec3;

// Exercises the box and ray maths alone, with no window, scene or GL context. The helpers build on
// each other: rotation makes a matrix, unitCube turns a cube with it and places it, and
// separatedOnAFaceAxis checks a pair of such cubes independently of the engine's own intersection
// test. The ray cases ask the same question of an axis-aligned and an oriented box, so the two
// must agree. Vectors are compared per component within 1e-4, because turns by fractions of pi
// leave rounding errors.
void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

Mat4 rotation(const Vec3& axis, float radians) {
    Mat4 m;
    Mat4::createRotation(axis, radians, &m);
    return m;
}

TEST(AxisAlignedBox, StartsEmptyAndGrowsToThePointsItIsGiven) {
    AABB box;
    EXPECT_TRUE(box.isEmpty());
    const Vec3 points[] = {{1, 2, 3}, {-1, 5, 0}};
    box.updateMinMax(points, 2);
    EXPECT_FALSE(box.isEmpty());
    // The bounds are taken per component, so one corner can mix points: x = -1 and z = 0 come from
    // the second point, y = 2 from the first.
    expectNear(box._min, {-1, 2, 0});
    expectNear(box._max, {1, 5, 3});
    expectNear(box.getCenter(), {0, 3.5f, 1.5f});
    // y = 2 lies exactly on the lower face, and the faces count as inside.
    EXPECT_TRUE(box.containPoint({0, 2, 0}));
    EXPECT_FALSE(box.containPoint({0, 1.9f, 0}));
    // A null array is ignored even with a count of 4, and the box keeps its bounds.
    box.updateMinMax(nullptr, 4);
    expectNear(box._max, {1, 5, 3});
}

TEST(AxisAlignedBox, TransformTakesTheBoxOfTheMovedCorners) {
    AABB box({0, 0, 0}, {2, 1, 1});
    Mat4 move;
    Mat4::createTranslation(10, 0, 0, &move);
    // The right-hand factor applies first. Corner (2, 1) turns to (-1, 2) and then moves to (9,
    // 2), so x spans 9..10 and y spans 0..2.
    box.transform(move * rotation({0, 0, 1}, float(M_PI / 2))); // (x, y) -> (-y, x), then +10 in x
    expectNear(box._min, {9, 0, 0});
    expectNear(box._max, {10, 2, 1});

    AABB tilted({-1, -1, -1}, {1, 1, 1});
    tilted.transform(rotation({0, 0, 1}, float(M_PI / 4)));
    expectNear(tilted._max, {std::sqrt(2.0f), std::sqrt(2.0f), 1});
}

TEST(AxisAlignedBox, CornersComeInTheDocumentedOrder) {
    AABB box({0, 0, 0}, {1, 2, 3});
    Vec3 c[8];
    box.getCorners(c);
    // The z = 3 face comes first, from its top left corner down and round to the top right; the z
    // = 0 face then starts at its top right, so corner 4 lies straight behind corner 3.
    const Vec3 expected[8] = {{0, 2, 3}, {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {1, 2, 0}, {1, 0, 0}, {0, 0, 0}, {0, 2, 0}};
    for (int i = 0; i < 8; ++i)
        expectNear(c[i], expected[i]);
}

OBB unitCube(const Vec3& center, const Mat4& turn) {
    OBB box(AABB({-1, -1, -1}, {1, 1, 1}));
    box.transform(turn);
    // Set after the transform, so the centre is exactly the one asked for whatever the matrix did
    // to it; the axes keep the turn.
    box._center = center;
    return box;
}

// Projects the corners of both boxes on their six face normals and looks for a gap. The nine
// edge-by-edge cross products of the full separating-axis test are left out on purpose: false here
// means that only one of those could still part the boxes.
bool separatedOnAFaceAxis(const OBB& a, const OBB& b) {
    Vec3 ca[8], cb[8];
    a.getCorners(ca);
    b.getCorners(cb);
    for (const Vec3& axis : {a._xAxis, a._yAxis, a._zAxis, b._xAxis, b._yAxis, b._zAxis}) {
        // The ranges start inside out, so the first corner replaces both ends.
        float loA = 1e30f, hiA = -1e30f, loB = 1e30f, hiB = -1e30f;
        for (int i = 0; i < 8; ++i) {
            loA = std::fmin(loA, ca[i].dot(axis)), hiA = std::fmax(hiA, ca[i].dot(axis));
            loB = std::fmin(loB, cb[i].dot(axis)), hiB = std::fmax(hiB, cb[i].dot(axis));
        }
        if (hiA < loB || hiB < loA)
            return true;
    }
    return false;
}

TEST(OrientedBox, PairsSeparatedOnlyByAnEdgeAxisDoNotIntersect) {
    const OBB a = unitCube({0, 0, 0}, Mat4());
    const Mat4 turn = rotation({0, 1, 0}, float(M_PI / 3)) * rotation({1, 0, 0}, float(M_PI / 6));
    const OBB b = unitCube({2.25f, -0.25f, 1.75f}, turn);
    ASSERT_FALSE(separatedOnAFaceAxis(a, b)); // only an edge-edge axis tells them apart
    // Asked both ways round, since the answer must not depend on which box is the receiver.
    EXPECT_FALSE(a.intersects(b));
    EXPECT_FALSE(b.intersects(a));

    // The same turn at 0.8 times the offset (2.25 * 0.8 = 1.8): near enough that no axis parts
    // them.
    const OBB closer = unitCube({1.8f, -0.2f, 1.4f}, turn);
    EXPECT_TRUE(a.intersects(closer));
}

TEST(OrientedBox, ContainsPointsInItsOwnAxesAndFollowsTransforms) {
    OBB box = unitCube({0, 0, 0}, rotation({0, 0, 1}, float(M_PI / 4)));
    EXPECT_TRUE(box.containPoint({1.3f, 0, 0})); // inside along the diagonal
    EXPECT_FALSE(box.containPoint({1, 1, 0}));   // a corner of the unturned cube sticks out
    Mat4 scaleAndMove;
    Mat4::createTranslation(5, 0, 0, &scaleAndMove);
    Mat4 scale;
    Mat4::createScale(2, 2, 2, &scale);
    box.transform(scaleAndMove * scale);
    expectNear(box._center, {5, 0, 0});
    // The scale goes into the extents, 1 * 2 = 2, while the axes stay unit length; if both carried
    // it, it would count twice.
    expectNear(box._extents, {2, 2, 2});
    EXPECT_NEAR(box._xAxis.length(), 1.0f, 1e-5f);
}

TEST(OrientedBox, PointCloudGivesTheBoxAlongItsSpread) {
    // A thin stick along (1, 1, 0): the long axis follows it.
    const Vec3 points[] = {{-3, -3, 0}, {3, 3, 0}, {-2.9f, -3.1f, 0}, {3.1f, 2.9f, 0}, {0, 0, 0.1f}, {0, 0, -0.1f}};
    OBB box(points, 6);
    const Vec3 diagonal = Vec3(1, 1, 0).getNormalized();
    // An axis may point either way along the stick, so only the size of the dot product matters.
    EXPECT_NEAR(std::fabs(box._xAxis.dot(diagonal)), 1.0f, 1e-3f);
    // Outermost points lie on the surface, where rounding could put them outside, so each is first
    // drawn towards the centre by a ten-thousandth of its distance.
    for (const auto& p : points)
        EXPECT_TRUE(box.containPoint(p + (box._center - p) * 1e-4f));
}

struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    bool hits;
    float distance;
};

class RayAgainstBoxes : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayAgainstBoxes, HitsMissesAndStartsInside) {
    const RayCase& c = GetParam();
    const AABB box({-1, -1, -1}, {1, 1, 1});
    Ray ray(c.origin, c.direction);
    // Starts at -1, which no case expects, so a hit that leaves the distance unwritten fails.
    float distance = -1;
    EXPECT_EQ(ray.intersects(box, &distance), c.hits);
    if (c.hits) {
        EXPECT_NEAR(distance, c.distance, 1e-4f);
    }
    // The same cube as an oriented box answers alike.
    EXPECT_EQ(ray.intersects(OBB(box)), c.hits);
}

// Distances run along the normalised direction: Oblique enters at (-1, 0, 0), 3 across and 3 down
// from its origin, so 3 * sqrt(2). A start inside gives 0, and a miss has its distance ignored.
const RayCase kRays[] = {
    {"HeadOn", {0, 0, 5}, {0, 0, -1}, true, 4},          {"Oblique", {-4, 0, 3}, {1, 0, -1}, true, 3 * std::sqrt(2.0f)},
    {"PointingAway", {0, 0, 5}, {0, 0, 1}, false, 0},    {"Passing", {0, 2, 5}, {0, 0, -1}, false, 0},
    {"ParallelOutside", {2, 0, 0}, {0, 1, 0}, false, 0}, {"FromInside", {0.5f, 0, 0}, {1, 0, 0}, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Ray, RayAgainstBoxes, ::testing::ValuesIn(kRays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RayAgainstTurnedBoxes, TransformMovesOriginAndTurnsDirection) {
    Ray ray({0, 0, 0}, {2, 0, 0});
    expectNear(ray._direction, {1, 0, 0}); // kept unit length
    Mat4 move;
    Mat4::createTranslation(0, 3, 0, &move);
    // The origin takes the turn and the move, but the direction takes the turn only; with the move
    // it would no longer be (0, 1, 0).
    ray.transform(move * rotation({0, 0, 1}, float(M_PI / 2)));
    expectNear(ray._origin, {0, 3, 0});
    expectNear(ray._direction, {0, 1, 0});

    OBB diamond = unitCube({0, 10, 0}, rotation({0, 0, 1}, float(M_PI / 4)));
    float distance = 0;
    // The ray starts at y = 3 and the tip is at 10 - sqrt(2), which leaves 7 - sqrt(2), about
    // 5.586.
    ASSERT_TRUE(ray.intersects(diamond, &distance));
    EXPECT_NEAR(distance, 7 - std::sqrt(2.0f), 1e-4f); // the diamond's bottom tip
}

} // namespace
