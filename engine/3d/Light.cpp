/*
 * Creates the light kinds and registers each with its scene from onEnter to onExit. Direction and
 * position are stored locally, and world directions are computed when asked for, so moving or
 * turning a parent needs no update here.
 */
#include "engine/3d/Light.h"

#include <cmath>

#include "engine/2d/Scene.h"

namespace engine {

namespace {

// Takes a freshly allocated light and either autoreleases it or deletes it and returns null, which
// is why the create functions test before setting anything.
template <class T>
T* made(T* light) {
    if (!light->init()) {
        delete light;
        return nullptr;
    }
    light->autorelease();
    return light;
}

// The node's world transform turns the direction (no translation).
Vec3 turnedToWorld(const Node* light, const Vec3& direction) {
    // Scale in the transform would change the length, so the result is normalised: (0, 0, -1)
    // under a scale of 2 becomes (0, 0, -2) and then (0, 0, -1) again. A zero vector skips this,
    // as it has no length to divide by.
    Vec3 world;
    light->getNodeToWorldTransform().transformVector(direction, &world);
    if (world.lengthSquared() > 0.0f)
        world.normalize();
    return world;
}

} // namespace

void BaseLight::onEnter() {
    Node::onEnter();
    if (Scene* scene = getScene())
        scene->addLight(this);
}

void BaseLight::onExit() {
    if (Scene* scene = getScene())
        scene->removeLight(this);
    Node::onExit();
}

AmbientLight* AmbientLight::create(const Color3B& color) {
    AmbientLight* light = made(new AmbientLight());
    if (light)
        light->setColor(color);
    return light;
}

DirectionLight* DirectionLight::create(const Vec3& direction, const Color3B& color) {
    DirectionLight* light = made(new DirectionLight());
    if (light) {
        light->setDirection(direction);
        light->setColor(color);
    }
    return light;
}

Vec3 DirectionLight::getDirectionInWorld() const { return turnedToWorld(this, _direction); }

PointLight* PointLight::create(const Vec3& position, const Color3B& color, float range) {
    PointLight* light = made(new PointLight());
    if (light) {
        light->setPosition3D(position);
        light->setColor(color);
        light->setRange(range);
    }
    return light;
}

// The angles go through their setters so that the stored cosines match them.
SpotLight* SpotLight::create(const Vec3& direction, const Vec3& position, const Color3B& color, float innerAngle,
                             float outerAngle, float range) {
    SpotLight* light = made(new SpotLight());
    if (light) {
        light->setDirection(direction);
        light->setPosition3D(position);
        light->setColor(color);
        light->setInnerAngle(innerAngle);
        light->setOuterAngle(outerAngle);
        light->setRange(range);
    }
    return light;
}

Vec3 SpotLight::getDirectionInWorld() const { return turnedToWorld(this, _direction); }

// The cosine is kept so that a cone test can compare it with a dot product. It shrinks as the
// angle grows: 0 gives 1, the field's default, and pi/3 gives 0.5.
void SpotLight::setInnerAngle(float angle) {
    _innerAngle = angle;
    _cosInnerAngle = std::cos(angle);
}

void SpotLight::setOuterAngle(float angle) {
    _outerAngle = angle;
    _cosOuterAngle = std::cos(angle);
}

} // namespace engine
