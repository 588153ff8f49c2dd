#pragma once

// A ray: an origin and a unit direction.

#include "engine/3d/OBB.h"

namespace engine {

class Ray {
public:
    Ray() : _direction(0, 0, 1) {}
    Ray(const Vec3& origin, const Vec3& direction) { set(origin, direction); }

    // True when the ray meets the box in front of its origin (or starts inside
    // it); distance, when given, receives how far along the ray it enters (0 inside).
    bool intersects(const AABB& box, float* distance = nullptr) const;
    bool intersects(const OBB& box, float* distance = nullptr) const;
    void set(const Vec3& origin, const Vec3& direction);
    void transform(const Mat4& matrix);

    Vec3 _origin;
    Vec3 _direction;
};

} // namespace engine
