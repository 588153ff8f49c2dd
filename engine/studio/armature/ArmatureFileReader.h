#pragma once

// Armature files of our editor format (docs/formats/editor.md, kind
// "armature") as plain data, before any engine object is made.

#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

namespace engine {
namespace studio {

struct PoseRecord {
    float x = 0.0f, y = 0.0f;
    float skewX = 0.0f, skewY = 0.0f; // radians, counter-clockwise
    float scaleX = 1.0f, scaleY = 1.0f;
    int z = 0;
};

struct DisplayRecord {
    int type = 0; // 0 sprite, 1 armature, 2 particle
    std::string name;
    PoseRecord skin;
};

struct BoneRecord {
    std::string name;
    std::string parent;
    PoseRecord bind;
    std::vector<DisplayRecord> displays;
};

struct ArmatureRecord {
    std::string name;
    std::vector<BoneRecord> bones;
};

struct KeyFrameRecord {
    int frame = 0;
    PoseRecord pose;
    bool tween = true;
    int easing = 0;
    int display = 0;
    std::string event;
    bool hasColor = false;
    int r = 255, g = 255, b = 255, a = 255;
};

struct MovementBoneRecord {
    std::string name;
    std::vector<KeyFrameRecord> frames; // in frame order
};

struct MovementRecord {
    std::string name;
    int duration = 0;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int easing = 0;
    float frameRate = 60.0f;
    float scale = 1.0f;
    std::vector<MovementBoneRecord> bones;
};

struct AnimationRecord {
    std::string name;
    std::vector<MovementRecord> movements;
};

struct TextureRecord {
    std::string name;
    float width = 0.0f, height = 0.0f;
    float pivotX = 0.5f, pivotY = 0.5f;
    std::vector<std::vector<std::pair<float, float>>> contours;
};

struct SpriteSheetRecord {
    std::string plist;
    std::string image;
};

struct ArmatureFileRecord {
    std::vector<TextureRecord> textures;
    std::vector<SpriteSheetRecord> spriteSheets;
    std::vector<ArmatureRecord> armatures;
    std::vector<AnimationRecord> animations;
};

// Reads the sections of an armature file's JSON object. Values of the wrong
// kind and entries that are not objects are logged (label names the file)
// and left out; false only when doc is not an object.
bool readArmatureFile(const rapidjson::Value& doc, const std::string& label, ArmatureFileRecord& out);

} // namespace studio
} // namespace engine
