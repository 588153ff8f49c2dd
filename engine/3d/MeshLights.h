#pragma once

// The lights that light one 3D sprite, in world space, in the form the mesh
// programs take them: ambient light summed, then up to kMaxMeshLights of
// each other kind (more of a kind than that: the first ones count).

#include <vector>

#include "engine/math/Vec3.h"

namespace engine {

class BaseLight;

constexpr int kMaxMeshLights = 4;

struct MeshLights {
    bool lit = false; // some enabled light runs in the scene
    Vec3 ambient;
    int directionCount = 0;
    float directionDirection[kMaxMeshLights * 3] = {};
    float directionColor[kMaxMeshLights * 3] = {};
    int pointCount = 0;
    float pointPosition[kMaxMeshLights * 3] = {};
    float pointColor[kMaxMeshLights * 3] = {};
    float pointRange[kMaxMeshLights] = {};
    int spotCount = 0;
    float spotPosition[kMaxMeshLights * 3] = {};
    float spotDirection[kMaxMeshLights * 3] = {};
    float spotColor[kMaxMeshLights * 3] = {};
    float spotRange[kMaxMeshLights] = {};
    float spotCosInner[kMaxMeshLights] = {};
    float spotCosOuter[kMaxMeshLights] = {};
};

// The enabled lights of the list whose flag is in the mask. A disabled
// light counts for nothing; with no enabled light at all, `lit` is false.
MeshLights gatherMeshLights(const std::vector<BaseLight*>& lights, unsigned int lightMask);

} // namespace engine
