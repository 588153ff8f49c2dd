/*
 * Checks the maths that carries points between a node's own space, its parent's space and the
 * world. Expected values are worked out by hand. The first test takes the properties a few at a
 * time through the node to parent transform; the later ones chain parents, touches, bounding boxes
 * and normalized positions on top of it. Several tests change a property after a first read, so a
 * transform kept from the earlier state would show up as a wrong point.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/events/Touch.h"
#include "tests/engine/engine_test_support.h"

using engine::Node;
using engine::Size;
using engine::Vec2;
using enginetest::EngineTest;

namespace {

class NodeTransform : public EngineTest {};

// The tolerance is absolute and allows for float rounding: the sine and cosine of 90 degrees do
// not come out as exactly 1 and 0.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// Applies this one node's transform and nothing above it, so the result is in the parent's space
// even when the parent is itself moved or scaled.
Vec2 toParent(const Node* node, const Vec2& local) {
    return engine::PointApplyAffineTransform(local, node->getNodeToParentAffineTransform());
}

// setUp is applied to a fresh node; local is a point in that node's space and inParent is where it
// must land.
struct TransformCase {
    const char* what;
    std::function<void(Node*)> setUp;
    Vec2 local;
    Vec2 inParent;
};

TEST_F(NodeTransform, NodeToParentFollowsEachProperty) {
    // The rotation and skew rows use unit points. With y pointing up, 90 degrees clockwise takes
    // (1, 0) to (0, -1). A skew of 45 degrees adds tan 45 = 1 times the other coordinate, so (0,
    // 1) under skew x becomes (1, 1).
    const std::vector<TransformCase> cases = {
        {"identity", [](Node*) {}, {3, 4}, {3, 4}},
        {"position", [](Node* n) { n->setPosition(10, 20); }, {0, 0}, {10, 20}},
        {"anchor is the pivot",
         [](Node* n) {
             // The anchor in points is (50, 25) and is placed on the position, so the node's
             // origin lands at (10 - 50, 20 - 25) = (-40, -5).
             n->setContentSize(Size(100, 50));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setPosition(10, 20);
         },
         {0, 0},
         {-40, -5}},
        {"anchor lands on the position",
         [](Node* n) {
             n->setContentSize(Size(100, 50));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setPosition(10, 20);
         },
         {50, 25},
         {10, 20}},
        {"anchor ignored for position",
         [](Node* n) {
             // With the flag set, the position places the node's origin instead of its anchor, so
             // the anchor's offset of (50, 25) drops out.
             n->setContentSize(Size(100, 50));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->ignoreAnchorPointForPosition(true);
             n->setPosition(10, 20);
         },
         {0, 0},
         {10, 20}},
        {"anchor ignored for position, still the pivot of scaling",
         [](Node* n) {
             // The flag does not move the pivot: (50, 25) stays where it is, and the origin would
             // go to (25, 12.5).
             n->setContentSize(Size(100, 50));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->ignoreAnchorPointForPosition(true);
             n->setScale(0.5f);
         },
         {50, 25},
         {50, 25}},
        {"scale",
         [](Node* n) {
             // Scale comes before the move: 1 * 2 + 10 = 12 and 1 * 2 + 0 = 2. The other order
             // would give 22 for x.
             n->setPosition(10, 0);
             n->setScale(2);
         },
         {1, 1},
         {12, 2}},
        {"scale about the anchor",
         [](Node* n) {
             // The anchor (5, 5) sits at the position (0, 0), so the far corner is (10 - 5) * 2 =
             // 10 and (10 - 5) * 3 = 15.
             n->setContentSize(Size(10, 10));
             n->setAnchorPoint(Vec2(0.5f, 0.5f));
             n->setScale(2, 3);
         },
         {10, 10},
         {10, 15}},
        {"rotation is clockwise (x axis)", [](Node* n) { n->setRotation(90); }, {1, 0}, {0, -1}},
        {"rotation is clockwise (y axis)", [](Node* n) { n->setRotation(90); }, {0, 1}, {1, 0}},
        {"rotation skew x turns the y axis", [](Node* n) { n->setRotationSkewX(90); }, {0, 1}, {1, 0}},
        {"rotation skew x keeps the x axis", [](Node* n) { n->setRotationSkewX(90); }, {1, 0}, {1, 0}},
        {"skew x", [](Node* n) { n->setSkewX(45); }, {0, 1}, {1, 1}},
        {"skew y", [](Node* n) { n->setSkewY(45); }, {1, 0}, {1, 1}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = Node::create();
        c.setUp(node);
        expectNear(toParent(node, c.local), c.inParent);
    }
}

TEST_F(NodeTransform, WorldSpaceRoundTripsThroughParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 0);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 10);
    child->setContentSize(Size(4, 4));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->addChild(child);

    // The point (2, 2) is the child's anchor, so it lies at (10, 10) in the parent, and then at 10
    // * 2 + 100 = 120 and 10 * 2 = 20 in the world.
    expectNear(child->convertToWorldSpace(Vec2(2, 2)), Vec2(120, 20));
    expectNear(child->convertToNodeSpace(Vec2(120, 20)), Vec2(2, 2));
    // The AR versions measure from the anchor, so their (0, 0) is the point (2, 2) of the plain
    // versions.
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(120, 20));
    expectNear(child->convertToNodeSpaceAR(Vec2(120, 20)), Vec2(0, 0));
    expectNear(engine::PointApplyAffineTransform(Vec2(2, 2), child->getNodeToWorldAffineTransform()), Vec2(120, 20));
    expectNear(engine::PointApplyAffineTransform(Vec2(120, 20), child->getWorldToNodeAffineTransform()), Vec2(2, 2));
    // This goes down one level only, so it takes (10, 10) in the parent's space and not the world
    // point.
    expectNear(engine::PointApplyAffineTransform(Vec2(10, 10), child->getParentToNodeAffineTransform()), Vec2(2, 2));

    // Moving an ancestor moves the world point.
    parent->setPosition(0, 0);
    // The child itself was not touched, so its world transform must take in the parent's change:
    // 10 * 2 + 0 = 20.
    expectNear(child->convertToWorldSpace(Vec2(2, 2)), Vec2(20, 20));
    // Up to a given ancestor only.
    engine::Mat4 toParent = child->getNodeToParentTransform(parent);
    // The given ancestor is the direct parent, so the path has a single step and the matrices are
    // compared exactly, without a tolerance.
    EXPECT_EQ(toParent, child->getNodeToParentTransform());
}

TEST_F(NodeTransform, TouchConvertsThroughTheNode) {
    Node* node = Node::create();
    node->setPosition(50, 50);
    auto* touch = new engine::Touch();
    touch->setTouchInfo(0, 60, 70); // no view: GL and view coordinates agree
    // The node has no size yet, so the result is just the touch less the position: (60 - 50, 70 -
    // 50).
    expectNear(node->convertTouchToNodeSpace(touch), Vec2(10, 20));
    // The centred anchor moves the node's origin to (45, 45), which puts the touch at (15, 25) in
    // node space. Measured from the anchor (5, 5), that is (10, 20) again.
    node->setContentSize(Size(10, 10));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    expectNear(node->convertTouchToNodeSpaceAR(touch), Vec2(10, 20));
    touch->release();
}

TEST_F(NodeTransform, BoundingBoxIsTheTransformedContentRect) {
    Node* node = Node::create();
    node->setContentSize(Size(10, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 100);
    engine::Rect box = node->getBoundingBox();
    // The anchor is the centre, so the box starts half a size below the position: 100 - 5 = 95 and
    // 100 - 10 = 90.
    EXPECT_FLOAT_EQ(box.origin.x, 95);
    EXPECT_FLOAT_EQ(box.origin.y, 90);
    EXPECT_FLOAT_EQ(box.size.width, 10);
    EXPECT_FLOAT_EQ(box.size.height, 20);
    // A quarter turn about the centre swaps width and height, and the corner moves to (100 - 10,
    // 100 - 5). The box is a copy, so it has to be fetched again.
    node->setRotation(90);
    box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90, 1e-4);
    EXPECT_NEAR(box.origin.y, 95, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 10, 1e-4);
}

TEST_F(NodeTransform, AnchorInPointsFollowsSizeAndAnchor) {
    Node* node = Node::create();
    // The anchor is set before the size, so the value in points must be worked out again when the
    // size changes: 0.25 * 40 = 10 and 1 * 8 = 8.
    node->setAnchorPoint(Vec2(0.25f, 1.0f));
    node->setContentSize(Size(40, 8));
    expectNear(node->getAnchorPointInPoints(), Vec2(10, 8));
}

TEST_F(NodeTransform, NormalizedPositionUsesParentSize) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* child = Node::create();
    parent->addChild(child);
    child->setNormalizedPosition(Vec2(0.5f, 0.25f));
    expectNear(child->getNormalizedPosition(), Vec2(0.5f, 0.25f));
    // The fractions are of the parent's content size: 0.5 * 200 = 100 and 0.25 * 100 = 25. Here
    // the position can be read before any visit.
    expectNear(child->getPosition(), Vec2(100, 25));
    expectNear(toParent(child, Vec2(0, 0)), Vec2(100, 25));
    parent->setContentSize(Size(400, 100));
    // After a resize the parent is visited before the position is read, so the new value, 0.5 *
    // 400 = 200, is required by the next walk and not at once.
    parent->visit();
    expectNear(child->getPosition(), Vec2(200, 25));
    child->setPosition(1, 2); // a plain position ends the normalized one
    parent->visit();
    expectNear(child->getPosition(), Vec2(1, 2));
}

TEST_F(NodeTransform, FixedAndAdditionalTransforms) {
    Node* node = Node::create();
    engine::Mat4 fixed;
    engine::Mat4::createTranslation(5, 6, 0, &fixed);
    node->setNodeToParentTransform(fixed);
    expectNear(toParent(node, Vec2(0, 0)), Vec2(5, 6));
    node->setPosition(1, 1); // a property change computes it again
    expectNear(toParent(node, Vec2(0, 0)), Vec2(1, 1));

    node->setAdditionalTransform(engine::AffineTransformMake(2, 0, 0, 2, 0, 0));
    // The additional transform acts on the point before the node's own: 1 * 2 + 1 = 3. The other
    // order would give (1 + 1) * 2 = 4.
    expectNear(toParent(node, Vec2(1, 1)), Vec2(3, 3));
    // A null matrix takes the additional transform away again, leaving just the move by (1, 1).
    // The cast names the matrix overload.
    node->setAdditionalTransform(static_cast<const engine::Mat4*>(nullptr));
    expectNear(toParent(node, Vec2(1, 1)), Vec2(2, 2));
}

TEST_F(NodeTransform, GettersGiveBackWhatWasSet) {
    Node* node = Node::create();
    node->setPosition3D(engine::Vec3(1, 2, 3));
    // The plain 2D rotation is the turn about z, so getRotation and getRotationSkewX both read 30
    // below.
    node->setRotation3D(engine::Vec3(0, 0, 30));
    node->setScaleZ(4);
    node->setSkewX(5);
    node->setSkewY(6);
    node->setGlobalZOrder(7);
    EXPECT_EQ(node->getPosition3D(), engine::Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(node->getRotation(), 30);
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), 30);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 4);
    EXPECT_FLOAT_EQ(node->getSkewX(), 5);
    EXPECT_FLOAT_EQ(node->getSkewY(), 6);
    EXPECT_FLOAT_EQ(node->getGlobalZOrder(), 7);
    float x = 0, y = 0;
    node->getPosition(&x, &y);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);

    // A quaternion turns back into the same angles.
    Node* other = Node::create();
    other->setRotationQuat(node->getRotationQuat());
    engine::Vec3 angles = other->getRotation3D();
    EXPECT_NEAR(angles.x, 0, 1e-3);
    EXPECT_NEAR(angles.y, 0, 1e-3);
    EXPECT_NEAR(angles.z, 30, 1e-3);
}

} // namespace
