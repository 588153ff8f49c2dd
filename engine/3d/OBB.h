#pragma once

// Oriented bounding box: a centre, three unit axes and the half extents along
// them.

#include "engine/3d/AABB.h"

namespace engine {

class OBB {
public:
    OBB() { reset(); }
    explicit OBB(const AABB& box);
    // The box of a point cloud: axes from the covariance of the points.
    OBB(const Vec3* points, int count);

    bool containPoint(const Vec3& point) const;
    void set(const Vec3& center, const Vec3& xAxis, const Vec3& yAxis, const Vec3& zAxis, const Vec3& extents);
    void reset();
    // Eight corners in the order of AABB::getCorners, in the box's own axes.
    void getCorners(Vec3* dst) const;
    // Separating-axis test over the 15 candidate axes.
    bool intersects(const OBB& other) const;
    void transform(const Mat4& matrix);

    Vec3 _center;
    Vec3 _xAxis;
    Vec3 _yAxis;
    Vec3 _zAxis;
    Vec3 _extents;

private:
    Vec3 extentX() const { return _xAxis * _extents.x; }
    Vec3 extentY() const { return _yAxis * _extents.y; }
    Vec3 extentZ() const { return _zAxis * _extents.z; }
};

} // namespace engine
