/*
 * Does box arithmetic on a minimum and a maximum corner, both inclusive. reset leaves the box
 * inverted, so that merge and updateMinMax can grow it from nothing without a special first case,
 * and transform uses this to rebuild the box.
 */
#include "engine/3d/AABB.h"

#include <algorithm>
#include <limits>

namespace engine {

void AABB::getCorners(Vec3* dst) const {
    dst[0].set(_min.x, _max.y, _max.z);
    dst[1].set(_min.x, _min.y, _max.z);
    dst[2].set(_max.x, _min.y, _max.z);
    dst[3].set(_max.x, _max.y, _max.z);
    dst[4].set(_max.x, _max.y, _min.z);
    dst[5].set(_max.x, _min.y, _min.z);
    dst[6].set(_min.x, _min.y, _min.z);
    dst[7].set(_min.x, _max.y, _min.z);
}

// Touching counts as overlap: x ranges 0 to 1 and 1 to 2 intersect.
bool AABB::intersects(const AABB& other) const {
    return _min.x <= other._max.x && _max.x >= other._min.x && _min.y <= other._max.y && _max.y >= other._min.y &&
           _min.z <= other._max.z && _max.z >= other._min.z;
}

bool AABB::containPoint(const Vec3& p) const {
    return p.x >= _min.x && p.x <= _max.x && p.y >= _min.y && p.y <= _max.y && p.z >= _min.z && p.z <= _max.z;
}

void AABB::merge(const AABB& other) {
    _min.set(std::min(_min.x, other._min.x), std::min(_min.y, other._min.y), std::min(_min.z, other._min.z));
    _max.set(std::max(_max.x, other._max.x), std::max(_max.y, other._max.y), std::max(_max.z, other._max.z));
}

void AABB::set(const Vec3& min, const Vec3& max) {
    _min = min;
    _max = max;
}

void AABB::reset() {
    const float big = std::numeric_limits<float>::max();
    _min.set(big, big, big);
    _max.set(-big, -big, -big);
}

// One inverted axis is enough. A box of a single point is not empty.
bool AABB::isEmpty() const { return _min.x > _max.x || _min.y > _max.y || _min.z > _max.z; }

void AABB::updateMinMax(const Vec3* points, ptrdiff_t count) {
    for (ptrdiff_t i = 0; points && i < count; ++i) {
        const Vec3& p = points[i];
        _min.set(std::min(_min.x, p.x), std::min(_min.y, p.y), std::min(_min.z, p.z));
        _max.set(std::max(_max.x, p.x), std::max(_max.y, p.y), std::max(_max.z, p.z));
    }
}

void AABB::transform(const Mat4& matrix) {
    // Transforming the huge inverted corners could turn an empty box into a seemingly real one.
    if (isEmpty())
        return;
    // The corners must be saved before reset overwrites the box. A unit square turned by 45
    // degrees gets a box about 1.41 wide.
    Vec3 corners[8];
    getCorners(corners);
    for (auto& corner : corners)
        matrix.transformPoint(&corner);
    reset();
    updateMinMax(corners, 8);
}

} // namespace engine
