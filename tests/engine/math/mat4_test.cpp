/*
 * Checks matrix, quaternion and 2D affine transform arithmetic against values worked out by hand,
 * and by round trips such as a matrix times its inverse. Matrices are built through output
 * pointers, combined with the multiplication operator, and then applied to points or compared with
 * a tolerance. The two expectNear overloads do the approximate comparisons, and sampleTransform
 * supplies a matrix that mixes translation, rotation and uneven scale. Exact comparison is kept
 * for cases whose inputs are small whole numbers.
 */
#include <gtest/gtest.h>

#include "engine/math/AffineTransform.h"
#include "engine/math/Mat4.h"

using engine::Mat4;
using engine::Quaternion;
using engine::Vec3;
using engine::Vec4;

namespace {

// The tolerance is absolute, not relative, so it suits elements of modest size. A failure names
// the storage index, which runs down the columns.
void expectNear(const Mat4& a, const Mat4& b, float tolerance = 1e-4f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A matrix with translation, rotation and non-uniform scale.
Mat4 sampleTransform() {
    Mat4 t, r, s;
    // With the product t * r * s a point is scaled first, then rotated, then moved.
    Mat4::createTranslation(3, -4, 5, &t);
    Mat4::createRotation(Vec3(1, 2, 3), 0.7f, &r);
    Mat4::createScale(2, 3, 0.5f, &s);
    return t * r * s;
}

} // namespace

TEST(Mat4, StorageIsColumnMajorWithTranslationInTheLastColumn) {
    Mat4 t;
    Mat4::createTranslation(7, 8, 9, &t);
    EXPECT_EQ(t.m[12], 7);
    EXPECT_EQ(t.m[13], 8);
    EXPECT_EQ(t.m[14], 9);
    // The row-by-row constructor puts m14 at storage index 12.
    const Mat4 rows(1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9, 0, 0, 0, 1);
    EXPECT_EQ(rows, t);
    EXPECT_TRUE(Mat4().isIdentity());
    EXPECT_TRUE(Mat4::IDENTITY.isIdentity());
}

TEST(Mat4, MultiplyAppliesTheRightOperandFirst) {
    Mat4 t, s;
    Mat4::createTranslation(10, 0, 0, &t);
    Mat4::createScale(2, 2, 2, &s);
    Vec3 p(1, 1, 1);
    (t * s).transformPoint(&p); // scale then translate
    // Scaling gives (2, 2, 2), and the move then adds 10 to x, giving 12.
    expectNear(p, Vec3(12, 2, 2));
    Vec3 q(1, 1, 1);
    (s * t).transformPoint(&q); // translate then scale
    // The move comes first here, so x is (1 + 10) * 2 = 22.
    expectNear(q, Vec3(22, 2, 2));

    Mat4 inPlace = t;
    inPlace.multiply(s); // aliasing source and destination
    EXPECT_EQ(inPlace, t * s);
}

TEST(Mat4, InverseTimesMatrixIsIdentity) {
    const Mat4 m = sampleTransform();
    const Mat4 inv = m.getInversed();
    // Both orders are checked because matrix multiplication does not commute.
    expectNear(m * inv, Mat4::IDENTITY);
    expectNear(inv * m, Mat4::IDENTITY);

    Vec3 p(1.5f, -2, 4);
    Vec3 there;
    m.transformPoint(p, &there);
    Vec3 back;
    inv.transformPoint(there, &back);
    expectNear(back, p);
}

TEST(Mat4, SingularMatrixIsNotInvertedAndStaysUnchanged) {
    Mat4 flat;
    // A zero scale on y flattens space onto a plane, so the determinant is 0 and no inverse
    // exists.
    Mat4::createScale(1, 0, 1, &flat);
    Mat4 copy = flat;
    EXPECT_FALSE(copy.inverse());
    EXPECT_EQ(copy, flat);
    EXPECT_FALSE(Mat4::ZERO.getInversed().isIdentity());
}

TEST(Mat4, TransformVectorIgnoresTranslationWhileTransformPointUsesIt) {
    Mat4 m;
    Mat4::createTranslation(5, 6, 7, &m);
    // The quarter turn takes (1, 0, 0) to (0, 1, 0). A point then also gets (5, 6, 7) added, which
    // gives (5, 7, 7).
    m.rotateZ(engine::MATH_PI / 2); // rotate first, then translate
    Vec3 v(1, 0, 0);
    m.transformVector(&v);
    expectNear(v, Vec3(0, 1, 0));
    Vec3 p(1, 0, 0);
    m.transformPoint(&p);
    expectNear(p, Vec3(5, 7, 7));

    // With w = 1 the four-component vector picks up the translation column, unlike the Vec3
    // overload above.
    Vec4 w(1, 0, 0, 1);
    m.transformVector(&w);
    EXPECT_NEAR(w.x, 5, 1e-5);
    EXPECT_NEAR(w.y, 7, 1e-5);
    EXPECT_NEAR(w.w, 1, 1e-5);
}

TEST(Mat4, DecomposeRecoversScaleRotationAndTranslation) {
    const Quaternion rotation(Vec3(0, 1, 1), 1.1f);
    Mat4 t, r, s;
    Mat4::createTranslation(-1, 2, 30, &t);
    Mat4::createRotation(rotation, &r);
    // Three different factors make a mix-up of axes visible.
    Mat4::createScale(2, 4, 8, &s);
    const Mat4 m = t * r * s;

    Vec3 scale, translation;
    Quaternion q;
    // A fatal check, since the code below reads the outputs.
    ASSERT_TRUE(m.decompose(&scale, &q, &translation));
    expectNear(scale, Vec3(2, 4, 8));
    expectNear(translation, Vec3(-1, 2, 30));
    // q and -q are the same rotation.
    const float sign = (q.w * rotation.w < 0) ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x * sign, rotation.x, 1e-4);
    EXPECT_NEAR(q.y * sign, rotation.y, 1e-4);
    EXPECT_NEAR(q.z * sign, rotation.z, 1e-4);
    EXPECT_NEAR(q.w * sign, rotation.w, 1e-4);

    // Rebuilding from the parts gives the matrix back.
    Mat4 t2, r2, s2;
    Mat4::createTranslation(translation, &t2);
    Mat4::createRotation(q, &r2);
    Mat4::createScale(scale, &s2);
    expectNear(t2 * r2 * s2, m);
}

TEST(Mat4, DecomposeOfAZeroScaleHasNoRotation) {
    Mat4 s;
    // The x axis collapses to zero length, so its direction is lost. The null arguments stand for
    // parts the caller does not want.
    Mat4::createScale(0, 1, 1, &s);
    Quaternion q;
    EXPECT_FALSE(s.decompose(nullptr, &q, nullptr));
}

TEST(Mat4, RotationsMatchTheirQuaternionForm) {
    Mat4 byAxis, byQuaternion;
    Mat4::createRotationY(0.4f, &byAxis);
    Mat4::createRotation(Quaternion(Vec3::UNIT_Y, 0.4f), &byQuaternion);
    expectNear(byAxis, byQuaternion);

    Vec3 v(0, 0, 1);
    const Vec3 rotated = Quaternion(Vec3::UNIT_X, engine::MATH_PI / 2) * v;
    expectNear(rotated, Vec3(0, -1, 0));
}

TEST(AffineTransform, ConcatAppliesTheFirstThenTheSecond) {
    using namespace engine;
    const AffineTransform scale = AffineTransformScale(AffineTransform::IDENTITY, 2, 3);
    const AffineTransform move = AffineTransformMake(1, 0, 0, 1, 10, 20);
    // Scaling (1, 1) gives (2, 3), and moving gives (12, 23). The first argument acts first, the
    // reverse of reading a Mat4 product.
    const Vec2 p = PointApplyAffineTransform(Vec2(1, 1), AffineTransformConcat(scale, move));
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);

    const AffineTransform t = AffineTransformRotate(AffineTransformTranslate(scale, 4, 5), 0.3f);
    const Vec2 there = PointApplyAffineTransform(Vec2(7, -2), t);
    const Vec2 back = PointApplyAffineTransform(there, AffineTransformInvert(t));
    EXPECT_NEAR(back.x, 7, 1e-4);
    EXPECT_NEAR(back.y, -2, 1e-4);

    // The turn maps (x, y) to (-y, x), so the box covers x from -1 to 0 and y from 0 to 2, and
    // width and height swap.
    const Rect bounds =
        RectApplyAffineTransform(Rect(0, 0, 2, 1), AffineTransformRotate(AffineTransform::IDENTITY, MATH_PI / 2));
    EXPECT_NEAR(bounds.origin.x, -1, 1e-5);
    EXPECT_NEAR(bounds.size.width, 1, 1e-5);
    EXPECT_NEAR(bounds.size.height, 2, 1e-5);
}
