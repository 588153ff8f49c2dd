#pragma once

// Axis-aligned bounding box. An empty box has min > max on every axis, so
// merging a point into it gives a box of that point alone.

#include <cstddef>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

class AABB {
public:
    AABB() { reset(); }
    AABB(const Vec3& min, const Vec3& max) { set(min, max); }

    Vec3 getCenter() const { return (_min + _max) * 0.5f; }

    // The eight corners: first the near face (z = max) counter-clockwise from
    // the top left (-x +y, -x -y, +x -y, +x +y), then the far face (z = min)
    // in the order +x +y, +x -y, -x -y, -x +y.
    void getCorners(Vec3* dst) const;

    bool intersects(const AABB& other) const;
    bool containPoint(const Vec3& point) const;
    void merge(const AABB& other);
    void set(const Vec3& min, const Vec3& max);
    void reset();
    bool isEmpty() const;
    // Grows the box to hold the given points; a null or empty list changes nothing.
    void updateMinMax(const Vec3* points, ptrdiff_t count);
    // Replaces the box with the axis-aligned box of its transformed corners.
    void transform(const Mat4& matrix);

    Vec3 _min;
    Vec3 _max;
};

} // namespace engine
