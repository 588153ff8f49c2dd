#pragma once

// A bone's local pose: translation, rotation and scale, as a matrix
// translation x rotation x scale.

#include "engine/math/Mat4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"

namespace engine {

struct BonePose {
    Vec3 translation;
    Quaternion rotation = Quaternion::identity();
    Vec3 scale{1, 1, 1};

    Mat4 matrix() const;
    // Translation and scale linear, rotation normalised-linear the short way.
    static BonePose lerp(const BonePose& a, const BonePose& b, float t);
};

} // namespace engine
