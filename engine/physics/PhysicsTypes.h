#pragma once

#include <limits>

#include "engine/math/Vec2.h"

namespace engine {

class PhysicsShape;

// Masses and moments of this size stand for "immovable".
constexpr float PHYSICS_INFINITY = std::numeric_limits<float>::infinity();

// Surface properties of a physics shape.
struct PhysicsMaterial {
    float density = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;

    PhysicsMaterial() = default;
    PhysicsMaterial(float aDensity, float aRestitution, float aFriction)
        : density(aDensity), restitution(aRestitution), friction(aFriction) {}
};

// What the body creators use when the caller names no material.
const PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT(0.1f, 0.5f, 0.5f);
// What the shape creators use when the caller names no material.
const PhysicsMaterial PHYSICSSHAPE_MATERIAL_DEFAULT(0.0f, 0.0f, 0.0f);

// Where two shapes touch: up to POINT_MAX points and one normal.
struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    Vec2 normal;
};

// One hit of a ray cast through the physics world.
struct PhysicsRayCastInfo {
    PhysicsShape* shape = nullptr;
    Vec2 start;
    Vec2 end;
    Vec2 contact;
    Vec2 normal;
    float fraction = 0.0f;
    void* data = nullptr;
};

} // namespace engine
