/*
 * Builds oriented boxes from an aligned box or a point cloud, moves them by a matrix, and tests
 * them against points and each other. The shared state is a centre, three axes and half extents,
 * and the point test relies on the axes having unit length. For a point cloud, the covariance
 * matrix is diagonalised to find the axes, then the points are measured along them. The box test
 * works from the corners of both boxes, so it follows whatever the fields currently hold.
 */
#include "engine/3d/OBB.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Projected interval of a box's corners on an axis.
void projectCorners(const Vec3 corners[8], const Vec3& axis, float* lo, float* hi) {
    *lo = *hi = corners[0].dot(axis);
    for (int i = 1; i < 8; ++i) {
        const float d = corners[i].dot(axis);
        *lo = std::min(*lo, d);
        *hi = std::max(*hi, d);
    }
}

// Jacobi rotations on a symmetric 3x3 matrix; the columns of v become its eigenvectors.
void symmetricEigenvectors(float a[3][3], float v[3][3]) {
    // Starts as the identity and collects the rotations applied below.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            v[i][j] = i == j ? 1.0f : 0.0f;
    // Each pass zeroes the largest off-diagonal entry by turning in the p, q plane. That can
    // disturb the other two entries, so it repeats until the largest is below 1e-9, or 32 passes
    // are done.
    for (int sweep = 0; sweep < 32; ++sweep) {
        int p = 0, q = 1;
        float largest = std::fabs(a[0][1]);
        if (std::fabs(a[0][2]) > largest) {
            p = 0;
            q = 2;
            largest = std::fabs(a[0][2]);
        }
        if (std::fabs(a[1][2]) > largest) {
            p = 1;
            q = 2;
            largest = std::fabs(a[1][2]);
        }
        if (largest < 1e-9f)
            break;
        // The angle that makes a[p][q] zero. With 2 and 2 on the diagonal and 1 beside them,
        // atan2(2, 0) is 90 degrees, so theta is 45 and the diagonal becomes 1 and 3. Equal
        // diagonal entries need no special case with atan2.
        const float theta = 0.5f * std::atan2(2.0f * a[p][q], a[q][q] - a[p][p]);
        const float c = std::cos(theta), s = std::sin(theta);
        for (int k = 0; k < 3; ++k) {
            // Both old values are read first, because each new one depends on both.
            const float akp = a[k][p], akq = a[k][q];
            a[k][p] = c * akp - s * akq;
            a[k][q] = s * akp + c * akq;
        }
        // Turning the rows as well as the columns keeps the matrix symmetric and its eigenvalues
        // unchanged.
        for (int k = 0; k < 3; ++k) {
            const float apk = a[p][k], aqk = a[q][k];
            a[p][k] = c * apk - s * aqk;
            a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
            const float vkp = v[k][p], vkq = v[k][q];
            v[k][p] = c * vkp - s * vkq;
            v[k][q] = s * vkp + c * vkq;
        }
    }
}

} // namespace

OBB::OBB(const AABB& box) {
    _center = box.getCenter();
    _xAxis.set(1, 0, 0);
    _yAxis.set(0, 1, 0);
    _zAxis.set(0, 0, 1);
    _extents = box.isEmpty() ? Vec3() : (box._max - box._min) * 0.5f;
}

OBB::OBB(const Vec3* points, int count) {
    // Null or empty input leaves this zero-sized box at the origin.
    reset();
    if (!points || count <= 0)
        return;
    Vec3 mean;
    for (int i = 0; i < count; ++i)
        mean += points[i];
    mean = mean / static_cast<float>(count);
    // The sums are not divided by count, as scaling the matrix changes neither its eigenvectors
    // nor their order.
    float cov[3][3] = {};
    for (int i = 0; i < count; ++i) {
        const Vec3 d = points[i] - mean;
        const float c[3] = {d.x, d.y, d.z};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                cov[r][k] += c[r] * c[k];
    }
    float v[3][3];
    symmetricEigenvectors(cov, v);
    // The x axis along the widest spread, then y.
    int order[3] = {0, 1, 2};
    // The diagonal now holds the eigenvalues, so this must follow symmetricEigenvectors. Values 1,
    // 9, 4 give the column order 1, 2, 0.
    std::sort(order, order + 3, [&](int a, int b) { return cov[a][a] > cov[b][b]; });
    _xAxis = Vec3(v[0][order[0]], v[1][order[0]], v[2][order[0]]).getNormalized();
    _yAxis = Vec3(v[0][order[1]], v[1][order[1]], v[2][order[1]]).getNormalized();
    // Taking z from the cross product rather than the third column makes the frame right-handed.
    Vec3::cross(_xAxis, _yAxis, &_zAxis);
    _zAxis.normalize();
    Vec3 lo(points[0].dot(_xAxis), points[0].dot(_yAxis), points[0].dot(_zAxis)), hi = lo;
    for (int i = 1; i < count; ++i) {
        const Vec3 p(points[i].dot(_xAxis), points[i].dot(_yAxis), points[i].dot(_zAxis));
        lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // The middle of the range, not the mean, is the centre: values 0, 0, 3 on an axis have mean 1
    // but middle 1.5 and half extent 1.5.
    const Vec3 mid = (lo + hi) * 0.5f;
    _center = _xAxis * mid.x + _yAxis * mid.y + _zAxis * mid.z;
    _extents = (hi - lo) * 0.5f;
}

bool OBB::containPoint(const Vec3& point) const {
    const Vec3 d = point - _center;
    return std::fabs(d.dot(_xAxis)) <= _extents.x && std::fabs(d.dot(_yAxis)) <= _extents.y &&
           std::fabs(d.dot(_zAxis)) <= _extents.z;
}

void OBB::set(const Vec3& center, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis, const Vec3& extents) {
    _center = center;
    _xAxis = xAxis;
    _yAxis = yAxis;
    _zAxis = zAxis;
    _extents = extents;
}

void OBB::reset() {
    _center.setZero();
    _xAxis.set(1, 0, 0);
    _yAxis.set(0, 1, 0);
    _zAxis.set(0, 0, 1);
    _extents.setZero();
}

void OBB::getCorners(Vec3* dst) const {
    const Vec3 x = extentX(), y = extentY(), z = extentZ();
    dst[0] = _center - x + y + z;
    dst[1] = _center - x - y + z;
    dst[2] = _center + x - y + z;
    dst[3] = _center + x + y + z;
    dst[4] = _center + x + y - z;
    dst[5] = _center + x - y - z;
    dst[6] = _center - x - y - z;
    dst[7] = _center - x + y - z;
}

bool OBB::intersects(const OBB& other) const {
    Vec3 mine[8], theirs[8];
    getCorners(mine);
    other.getCorners(theirs);
    const Vec3 faces[6] = {_xAxis, _yAxis, _zAxis, other._xAxis, other._yAxis, other._zAxis};
    Vec3 axes[15];
    int n = 0;
    for (const auto& f : faces)
        axes[n++] = f;
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            Vec3::cross(faces[i], faces[j], &axes[n++]);
    // The cross products are not normalised; both boxes' intervals scale by the same factor, so
    // the comparison still holds.
    for (const auto& axis : axes) {
        if (axis.lengthSquared() < 1e-12f)
            continue; // parallel edges give no axis of their own
        float lo1, hi1, lo2, hi2;
        projectCorners(mine, axis, &lo1, &hi1);
        projectCorners(theirs, axis, &lo2, &hi2);
        // The comparison is strict, so boxes that just touch count as intersecting.
        if (hi1 < lo2 || hi2 < lo1)
            return false;
    }
    return true;
}

void OBB::transform(const Mat4& matrix) {
    Vec3 center;
    matrix.transformPoint(_center, &center);
    Vec3 x, y, z;
    matrix.transformVector(extentX(), &x);
    matrix.transformVector(extentY(), &y);
    matrix.transformVector(extentZ(), &z);
    _center = center;
    // Scale moves into the extents: a half extent of 2 scaled by 3 gives a vector of length 6,
    // which becomes the new extent.
    _extents.set(x.length(), y.length(), z.length());
    _xAxis = _extents.x > 0 ? x / _extents.x : _xAxis;
    _yAxis = _extents.y > 0 ? y / _extents.y : _yAxis;
    _zAxis = _extents.z > 0 ? z / _extents.z : _zAxis;
}

} // namespace engine
