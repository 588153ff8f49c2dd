#pragma once

// What a 3D model file holds once read: meshes, a skeleton's bones and named
// animations. `.obj` files (with their `.mtl`) are read through tinyobjloader;
// every other model file is our JSON model format (docs/formats/model3d.md).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/3d/AABB.h"
#include "engine/3d/BonePose.h"
#include "engine/3d/MeshVertexAttrib.h"
#include "engine/base/Types.h"

namespace engine {

// Attribute slots of our GL programs; normals and skinning data follow the
// position, colour and texture coordinate slots.
enum MeshAttribSlot {
    kMeshPosition = 0,
    kMeshColor = 1,
    kMeshTexCoord = 2,
    kMeshNormal = 3,
    kMeshBlendWeight = 4,
    kMeshBlendIndex = 5,
};

struct MeshData {
    std::string name;
    std::vector<MeshVertexAttrib> attribs;
    int floatsPerVertex = 0;
    std::vector<float> vertices;
    std::vector<unsigned int> indices;
    std::string texture;                     // full path, or empty
    Color4F diffuse{1.0f, 1.0f, 1.0f, 1.0f}; // the material's colour
    AABB aabb;
};

struct BoneData {
    std::string name;
    int parent = -1;
    BonePose rest;
    Mat4 inverseBindPose;
};

// Key frames of one bone: each key is a time and the value at that time.
struct BoneCurves {
    std::vector<std::pair<float, Vec3>> translation;
    std::vector<std::pair<float, Quaternion>> rotation;
    std::vector<std::pair<float, Vec3>> scale;
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::map<std::string, BoneCurves> bones;
};

struct ModelData {
    std::vector<MeshData> meshes;
    std::vector<BoneData> bones;
    std::vector<AnimationData> animations;
};

// Reads a model file (resolved through the file utilities); null with a log
// line naming the file and the reason when it cannot be read.
std::shared_ptr<const ModelData> loadModelData(const std::string& path);
// Reads our JSON model format from text; `source` names it in log lines.
std::shared_ptr<const ModelData> parseModelJson(const std::string& text, const std::string& source);

} // namespace engine
