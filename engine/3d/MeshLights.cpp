/*
 * Walks the light list once and sorts the lights by kind into flat float arrays. Light i of a kind
 * starts at i * 3 in its vector arrays and sits at i in its scalar arrays. Colours are already
 * multiplied by intensity, and positions are taken from world transforms, so the result can be
 * used without the light objects. No state is kept between calls.
 */
#include "engine/3d/MeshLights.h"

#include "engine/3d/Light.h"

namespace engine {

namespace {

// The light's colour times its intensity, 0..1 per channel (not clamped above).
Vec3 meshLightColor(const BaseLight* light) {
    const Color3B& c = light->getColor();
    // Brings byte channels to 0..1 and applies intensity in one factor: channel 255 at intensity 2
    // gives 2.0.
    const float k = light->getIntensity() / 255.0f;
    return Vec3(c.r * k, c.g * k, c.b * k);
}

// index counts lights, not floats: index 2 writes elements 6, 7 and 8. Callers keep it below
// kMaxMeshLights.
void putMeshLightVec3(float* array, int index, const Vec3& v) {
    array[index * 3] = v.x;
    array[index * 3 + 1] = v.y;
    array[index * 3 + 2] = v.z;
}

Vec3 meshLightWorldPosition(const BaseLight* light) {
    const Mat4& world = light->getNodeToWorldTransform();
    return Vec3(world.m[12], world.m[13], world.m[14]);
}

} // namespace

MeshLights gatherMeshLights(const std::vector<BaseLight*>& lights, unsigned int lightMask) {
    MeshLights out;
    for (const BaseLight* light : lights) {
        if (!light->isEnabled())
            continue;
        // Set before the mask test, so a list whose enabled lights all miss the mask still returns
        // lit, with its counts at zero.
        out.lit = true;
        if ((static_cast<unsigned int>(light->getLightFlag()) & lightMask) == 0)
            continue;
        const Vec3 color = meshLightColor(light);
        switch (light->getLightType()) {
            case LightType::AMBIENT:
                out.ambient += color;
                break;
            case LightType::DIRECTIONAL:
                // A light past the limit is skipped without ending the loop, as later lights of
                // other kinds still count. The type tested by the switch is what makes the cast
                // valid.
                if (out.directionCount < kMaxMeshLights) {
                    const auto* d = static_cast<const DirectionLight*>(light);
                    putMeshLightVec3(out.directionDirection, out.directionCount, d->getDirectionInWorld());
                    putMeshLightVec3(out.directionColor, out.directionCount, color);
                    ++out.directionCount;
                }
                break;
            case LightType::POINT:
                if (out.pointCount < kMaxMeshLights) {
                    const auto* p = static_cast<const PointLight*>(light);
                    putMeshLightVec3(out.pointPosition, out.pointCount, meshLightWorldPosition(p));
                    putMeshLightVec3(out.pointColor, out.pointCount, color);
                    out.pointRange[out.pointCount] = p->getRange();
                    ++out.pointCount;
                }
                break;
            case LightType::SPOT:
                if (out.spotCount < kMaxMeshLights) {
                    const auto* s = static_cast<const SpotLight*>(light);
                    putMeshLightVec3(out.spotPosition, out.spotCount, meshLightWorldPosition(s));
                    putMeshLightVec3(out.spotDirection, out.spotCount, s->getDirectionInWorld());
                    putMeshLightVec3(out.spotColor, out.spotCount, color);
                    out.spotRange[out.spotCount] = s->getRange();
                    out.spotCosInner[out.spotCount] = s->getCosInnerAngle();
                    out.spotCosOuter[out.spotCount] = s->getCosOuterAngle();
                    ++out.spotCount;
                }
                break;
        }
    }
    return out;
}

} // namespace engine
