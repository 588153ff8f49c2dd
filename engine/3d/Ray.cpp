/*
 * Finds whether and where a ray meets an aligned or oriented box. Both tests reduce their box to a
 * centre, three axes and half extents for one slab routine, which narrows an interval along the
 * ray axis by axis. Directions go through set, which normalises them, so the distance is a length
 * in the ray's own space.
 */
#include "engine/3d/Ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Slab test in a frame given by an origin, a direction and three axes with
// half extents around a centre.
bool slabs(const Vec3& origin, const Vec3& direction, const Vec3& center, const Vec3 axes[3], const float half[3],
           float* distance) {
    // Starting at 0 rejects boxes behind the origin and reports 0 from inside one.
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::max();
    const Vec3 toCenter = center - origin;
    for (int i = 0; i < 3; ++i) {
        const float e = axes[i].dot(toCenter);
        const float f = axes[i].dot(direction);
        if (std::fabs(f) < 1e-12f) {
            if (-e - half[i] > 0.0f || -e + half[i] < 0.0f)
                return false; // parallel to this slab and outside it
            continue;
        }
        // A box centred 5 ahead with half extent 1 gives 6 and 4; swapped, the ray enters at 4 and
        // leaves at 6. A negative f gives them already in order.
        float t1 = (e + half[i]) / f;
        float t2 = (e - half[i]) / f;
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave)
            return false;
    }
    if (distance)
        *distance = enter;
    return true;
}

} // namespace

bool Ray::intersects(const AABB& box, float* distance) const {
    if (box.isEmpty())
        return false;
    const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    const Vec3 size = (box._max - box._min) * 0.5f;
    const float half[3] = {size.x, size.y, size.z};
    return slabs(_origin, _direction, box.getCenter(), axes, half, distance);
}

bool Ray::intersects(const OBB& box, float* distance) const {
    const Vec3 axes[3] = {box._xAxis, box._yAxis, box._zAxis};
    const float half[3] = {box._extents.x, box._extents.y, box._extents.z};
    return slabs(_origin, _direction, box._center, axes, half, distance);
}

void Ray::set(const Vec3& origin, const Vec3& direction) {
    _origin = origin;
    // A zero vector has no direction to normalise, so it is stored as it is.
    _direction = direction.isZero() ? direction : direction.getNormalized();
}

void Ray::transform(const Mat4& matrix) {
    Vec3 origin, direction;
    matrix.transformPoint(_origin, &origin);
    matrix.transformVector(_direction, &direction);
    set(origin, direction);
}

} // namespace engine
