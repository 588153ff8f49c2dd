/*
 * Implements a 4x4 float matrix stored column by column: row r of column c is m[c * 4 + r], and
 * the translation sits in m[12] to m[14]. Vectors are columns, so in multiply(a, b) the effect of
 * b comes first. The static create functions overwrite their whole target, and the translate,
 * rotate and scale methods build such a matrix and multiply by it. The determinant and the inverse
 * share one set of 2x2 minors, and decompose uses the determinant's sign to detect mirroring.
 */
#include "engine/math/Mat4.h"

#include "engine/math/FourLanes.h"

#include <cstring>
#include <utility>

namespace engine {

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kZero[16] = {0};
} // namespace

// The float arrays are constant-initialised, so they are ready when these constructors run.
const Mat4 Mat4::ZERO(kZero);
const Mat4 Mat4::IDENTITY(kIdentity);

Mat4::Mat4() { std::memcpy(m, kIdentity, sizeof(m)); }

// Arguments come row by row, as written on paper, and are reordered here into columns: m14, the x
// translation, lands in m[12].
Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31, float m32,
           float m33, float m34, float m41, float m42, float m43, float m44) {
    const float values[16] = {m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44};
    std::memcpy(m, values, sizeof(m));
}

// Expects 16 floats already in column order, unlike the constructor above.
Mat4::Mat4(const float* mat) { set(mat); }

void Mat4::set(const float* mat) { std::memcpy(m, mat, sizeof(m)); }
void Mat4::setIdentity() { std::memcpy(m, kIdentity, sizeof(m)); }
void Mat4::setZero() { std::memset(m, 0, sizeof(m)); }
// Compares bytes, so a matrix with a -0.0 entry is not reported as identity although operator==
// finds it equal to IDENTITY.
bool Mat4::isIdentity() const { return std::memcmp(m, kIdentity, sizeof(m)) == 0; }

bool Mat4::operator==(const Mat4& b) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != b.m[i])
            return false;
    return true;
}

// The z axis points from the target back to the eye, so the view looks along negative z. The three
// axes form the rows, and the last column moves the eye to the origin. The up vector must not be
// parallel to the viewing direction, or the cross product has no direction.
void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
    Vec3 zaxis = (eye - target).getNormalized();
    Vec3 xaxis;
    Vec3::cross(up.getNormalized(), zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();
    *dst = Mat4(xaxis.x, xaxis.y, xaxis.z, -xaxis.dot(eye), yaxis.x, yaxis.y, yaxis.z, -yaxis.dot(eye), zaxis.x,
                zaxis.y, zaxis.z, -zaxis.dot(eye), 0, 0, 0, 1);
}

// The angle is the full vertical field of view. The -1 in m[11] makes the resulting w equal to -z,
// so dividing by it shrinks distant things. Depth runs from -1 at zNear to 1 at zFar: with 1 and
// 3, m[10] is -2 and m[14] is -3, so z -3 gives 3 over w 3. The two planes must differ.
void Mat4::createPerspective(float fieldOfViewDegrees, float aspectRatio, float zNear, float zFar, Mat4* dst) {
    const float f = 1.0f / std::tan(degreesToRadians(fieldOfViewDegrees) * 0.5f);
    const float range = zNear - zFar;
    dst->setZero();
    dst->m[0] = f / aspectRatio;
    dst->m[5] = f;
    dst->m[10] = (zFar + zNear) / range;
    dst->m[11] = -1.0f;
    dst->m[14] = 2.0f * zFar * zNear / range;
}

void Mat4::createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst) {
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    createOrthographicOffCenter(-hw, hw, -hh, hh, zNear, zFar, dst);
}

// Maps the box to -1 to 1 on each axis. With left 0 and right 200, m[0] is 0.01 and m[12] is -1,
// so x 200 becomes 1. Opposite bounds must differ, as their difference is a divisor.
void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                       Mat4* dst) {
    dst->setZero();
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::createScale(const Vec3& s, Mat4* dst) { createScale(s.x, s.y, s.z, dst); }

void Mat4::createScale(float x, float y, float z, Mat4* dst) {
    dst->setIdentity();
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

// Needs a unit quaternion, as nothing here normalises it; another length would bring in
// distortion. For z 1 and w 0, zz is 2, so the x and y diagonal entries become -1: a half turn
// about z.
void Mat4::createRotation(const Quaternion& q, Mat4* dst) {
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    *dst = Mat4(1 - yy - zz, xy - wz, xz + wy, 0, xy + wz, 1 - xx - zz, yz - wx, 0, xz - wy, yz + wx, 1 - xx - yy, 0, 0,
                0, 0, 1);
}

void Mat4::createRotation(const Vec3& axis, float angleRadians, Mat4* dst) {
    createRotation(Quaternion(axis, angleRadians), dst);
}

void Mat4::createRotationX(float a, Mat4* dst) {
    const float c = std::cos(a), s = std::sin(a);
    *dst = Mat4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

void Mat4::createRotationY(float a, Mat4* dst) {
    const float c = std::cos(a), s = std::sin(a);
    *dst = Mat4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

// A positive angle turns the x axis towards the y axis: at a quarter turn, (1, 0) becomes (0, 1).
void Mat4::createRotationZ(float a, Mat4* dst) {
    const float c = std::cos(a), s = std::sin(a);
    *dst = Mat4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void Mat4::createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::multiply(const Mat4& a, const Mat4& b, Mat4* dst) {
    float r[16];
    const float* x = a.m;
    const float* y = b.m;
    // Entries 2, 6, 8 and 9 would mix z with x and y, and 3, 7, 11 and 15 form the bottom row. The
    // 1 in y[15] is what lets a3 be added below without a factor.
    if (y[2] == 0.0f && y[3] == 0.0f && y[6] == 0.0f && y[7] == 0.0f && y[8] == 0.0f && y[9] == 0.0f && y[11] == 0.0f &&
        y[15] == 1.0f) {
        // b keeps z out of x and y and does not project, as a 2D node's
        // transform: the product without its zero terms, column by column,
        // the others summed in the order of the full product below.
        const FourLanes a0 = loadFourLanes(x), a1 = loadFourLanes(x + 4), a2 = loadFourLanes(x + 8),
                        a3 = loadFourLanes(x + 12);
        // The full loop also starts its sums at 0.0. Adding it here turns a -0.0 product into 0.0
        // just the same, which matters to the byte comparison in isIdentity.
        const FourLanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
        storeFourLanes(zero + a0 * y[0] + a1 * y[1], r);
        storeFourLanes(zero + a0 * y[4] + a1 * y[5], r + 4);
        storeFourLanes(zero + a2 * y[10], r + 8);
        storeFourLanes(zero + a0 * y[12] + a1 * y[13] + a2 * y[14] + a3, r + 12);
        std::memcpy(dst->m, r, sizeof(r)); // dst may alias a or b
        return;
    }
    // Each result column is a applied to the matching column of b.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    std::memcpy(dst->m, r, sizeof(r)); // dst may alias a or b
}

namespace {
// The 2x2 minors that both the determinant and the inverse are built from.
struct Minors {
    // The a values come from the first two columns and the b values from the last two. Both run
    // through the row pairs 01, 02, 03, 12, 13, 23. They are a snapshot, so inverse can keep using
    // them.
    float a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5;
    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]), b5(m[10] * m[15] - m[11] * m[14]) {}
    // Each minor of the left columns is multiplied by the one on the right that uses the other two
    // rows, with alternating signs from the expansion.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};
} // namespace

float Mat4::determinant() const { return Minors(m).determinant(); }

bool Mat4::inverse() {
    const Minors n(m);
    const float det = n.determinant();
    // On failure the matrix stays unchanged. The limit applies to the determinant itself, which
    // shrinks fast: scaling all three axes by 0.01 already brings it to 0.000001.
    if (std::fabs(det) <= MATH_TOLERANCE)
        return false;
    // Collected apart from m, because later entries still read the original values.
    float inv[16];
    inv[0] = m[5] * n.b5 - m[6] * n.b4 + m[7] * n.b3;
    inv[1] = -m[1] * n.b5 + m[2] * n.b4 - m[3] * n.b3;
    inv[2] = m[13] * n.a5 - m[14] * n.a4 + m[15] * n.a3;
    inv[3] = -m[9] * n.a5 + m[10] * n.a4 - m[11] * n.a3;
    inv[4] = -m[4] * n.b5 + m[6] * n.b2 - m[7] * n.b1;
    inv[5] = m[0] * n.b5 - m[2] * n.b2 + m[3] * n.b1;
    inv[6] = -m[12] * n.a5 + m[14] * n.a2 - m[15] * n.a1;
    inv[7] = m[8] * n.a5 - m[10] * n.a2 + m[11] * n.a1;
    inv[8] = m[4] * n.b4 - m[5] * n.b2 + m[7] * n.b0;
    inv[9] = -m[0] * n.b4 + m[1] * n.b2 - m[3] * n.b0;
    inv[10] = m[12] * n.a4 - m[13] * n.a2 + m[15] * n.a0;
    inv[11] = -m[8] * n.a4 + m[9] * n.a2 - m[11] * n.a0;
    inv[12] = -m[4] * n.b3 + m[5] * n.b1 - m[6] * n.b0;
    inv[13] = m[0] * n.b3 - m[1] * n.b1 + m[2] * n.b0;
    inv[14] = -m[12] * n.a3 + m[13] * n.a1 - m[14] * n.a0;
    inv[15] = m[8] * n.a3 - m[9] * n.a1 + m[10] * n.a0;
    const float scale = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        m[i] = inv[i] * scale;
    return true;
}

// Only pairs above the diagonal are visited; going over all of them would swap each pair twice and
// undo the work.
void Mat4::transpose() {
    for (int row = 0; row < 4; ++row)
        for (int col = row + 1; col < 4; ++col)
            std::swap(m[col * 4 + row], m[row * 4 + col]);
}

// Any output may be null. False comes back only when a rotation is wanted and a scale is close to
// zero; by then translation and scale have been written, while the rotation is untouched.
bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    if (translation)
        translation->set(m[12], m[13], m[14]);
    if (!scale && !rotation)
        return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    float sx = xaxis.length();
    const float sy = yaxis.length();
    float sz = zaxis.length();
    // A mirrored basis shows up as a negative determinant; give the sign to z.
    if (determinant() < 0)
        sz = -sz;
    if (scale)
        scale->set(sx, sy, sz);
    if (!rotation)
        return true;

    if (std::fabs(sx) < MATH_TOLERANCE || std::fabs(sy) < MATH_TOLERANCE || std::fabs(sz) < MATH_TOLERANCE)
        return false;
    xaxis = xaxis / sx;
    yaxis = yaxis / sy;
    // Dividing by the signed sz flips z back in a mirrored basis, leaving a proper rotation, which
    // a quaternion can express. A matrix scaling x by -1 thus yields scale 1, 1, -1 and a half
    // turn about y.
    zaxis = zaxis / sz;

    // Rotation matrix (columns xaxis, yaxis, zaxis) to quaternion.
    const float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    // With the 1 added, the trace is 4 times w squared, so this branch divides by w. Identity
    // gives 4, s 0.25 and w 1. Near a half turn w vanishes, and the other branches start from the
    // largest diagonal entry instead: 1, -1, -1 gives x 1.
    if (trace > MATH_EPSILON) {
        const float s = 0.5f / std::sqrt(trace);
        rotation->w = 0.25f / s;
        rotation->x = (yaxis.z - zaxis.y) * s;
        rotation->y = (zaxis.x - xaxis.z) * s;
        rotation->z = (xaxis.y - yaxis.x) * s;
    } else if (xaxis.x > yaxis.y && xaxis.x > zaxis.z) {
        const float s = 0.5f / std::sqrt(1.0f + xaxis.x - yaxis.y - zaxis.z);
        rotation->w = (yaxis.z - zaxis.y) * s;
        rotation->x = 0.25f / s;
        rotation->y = (yaxis.x + xaxis.y) * s;
        rotation->z = (zaxis.x + xaxis.z) * s;
    } else if (yaxis.y > zaxis.z) {
        const float s = 0.5f / std::sqrt(1.0f + yaxis.y - xaxis.x - zaxis.z);
        rotation->w = (zaxis.x - xaxis.z) * s;
        rotation->x = (yaxis.x + xaxis.y) * s;
        rotation->y = 0.25f / s;
        rotation->z = (zaxis.y + yaxis.z) * s;
    } else {
        const float s = 0.5f / std::sqrt(1.0f + zaxis.z - xaxis.x - yaxis.y);
        rotation->w = (xaxis.y - yaxis.x) * s;
        rotation->x = (zaxis.x + xaxis.z) * s;
        rotation->y = (zaxis.y + yaxis.z) * s;
        rotation->z = 0.25f / s;
    }
    return true;
}

void Mat4::translate(float x, float y, float z) {
    Mat4 t;
    createTranslation(x, y, z, &t);
    multiply(t);
}

// Needs a unit quaternion, as createRotation does.
void Mat4::rotate(const Quaternion& q) {
    Mat4 r;
    createRotation(q, &r);
    multiply(r);
}

void Mat4::rotate(const Vec3& axis, float angleRadians) {
    Mat4 r;
    createRotation(axis, angleRadians, &r);
    multiply(r);
}

void Mat4::rotateX(float a) {
    Mat4 r;
    createRotationX(a, &r);
    multiply(r);
}
void Mat4::rotateY(float a) {
    Mat4 r;
    createRotationY(a, &r);
    multiply(r);
}
void Mat4::rotateZ(float a) {
    Mat4 r;
    createRotationZ(a, &r);
    multiply(r);
}

void Mat4::scale(float x, float y, float z) {
    Mat4 s;
    createScale(x, y, z, &s);
    multiply(s);
}

// Pass w 1 for a point and 0 for a direction, which ignores the translation. The bottom row is not
// used, so a projected w needs the Vec4 overload.
void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
    dst->set(x * m[0] + y * m[4] + z * m[8] + w * m[12], x * m[1] + y * m[5] + z * m[9] + w * m[13],
             x * m[2] + y * m[6] + z * m[10] + w * m[14]);
}

// The four sums are computed before set runs, so v and dst may be the same vector. No division by
// w takes place.
void Mat4::transformVector(const Vec4& v, Vec4* dst) const {
    dst->set(v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
             v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14], v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]);
}

} // namespace engine
