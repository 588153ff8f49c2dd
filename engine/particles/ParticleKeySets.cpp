// The particle tools' key set, key by key: numbers keep their meaning, only
// names and grouping differ (x/y and red/green/blue/alpha are separate keys
// there, dicts here).
#include "engine/particles/ParticleKeySets.h"

#include <initializer_list>
#include <utility>

#include "engine/base/Base64.h"
#include "engine/base/Inflate.h"

namespace engine {

namespace {

// Tool key, our key: plain numbers, flags and strings.
const std::pair<const char*, const char*> kParticleToolRenames[] = {
    {"maxParticles", "totalParticles"},
    {"duration", "duration"},
    {"emissionRate", "emissionRate"},
    {"particleLifespan", "life"},
    {"particleLifespanVariance", "lifeVar"},
    {"angle", "angle"},
    {"angleVariance", "angleVar"},
    {"speed", "speed"},
    {"speedVariance", "speedVar"},
    {"startParticleSize", "startSize"},
    {"startParticleSizeVariance", "startSizeVar"},
    {"finishParticleSize", "endSize"},
    {"finishParticleSizeVariance", "endSizeVar"},
    {"rotationStart", "startSpin"},
    {"rotationStartVariance", "startSpinVar"},
    {"rotationEnd", "endSpin"},
    {"rotationEndVariance", "endSpinVar"},
    {"emitterType", "emitterMode"},
    {"positionType", "positionType"},
    {"radialAcceleration", "radialAccel"},
    {"radialAccelVariance", "radialAccelVar"},
    {"radialAccelerationVariance", "radialAccelVar"},
    {"tangentialAcceleration", "tangentialAccel"},
    {"tangentialAccelVariance", "tangentialAccelVar"},
    {"tangentialAccelerationVariance", "tangentialAccelVar"},
    {"rotationIsDir", "rotationIsDir"},
    {"maxRadius", "startRadius"},
    {"maxRadiusVariance", "startRadiusVar"},
    {"minRadius", "endRadius"},
    {"minRadiusVariance", "endRadiusVar"},
    {"rotatePerSecond", "rotatePerSecond"},
    {"rotatePerSecondVariance", "rotatePerSecondVar"},
    {"textureFileName", "texture"},
    {"textureImageData", "textureData"},
};

// Our dict key, its fields and the tool keys that hold them.
struct ParticleToolGroup {
    const char* key;
    std::initializer_list<std::pair<const char*, const char*>> fields;
};

const ParticleToolGroup kParticleToolGroups[] = {
    {"gravity", {{"x", "gravityx"}, {"y", "gravityy"}}},
    {"posVar", {{"x", "sourcePositionVariancex"}, {"y", "sourcePositionVariancey"}}},
    {"blendFunc", {{"src", "blendFuncSource"}, {"dst", "blendFuncDestination"}}},
    {"startColor",
     {{"r", "startColorRed"}, {"g", "startColorGreen"}, {"b", "startColorBlue"}, {"a", "startColorAlpha"}}},
    {"startColorVar",
     {{"r", "startColorVarianceRed"},
      {"g", "startColorVarianceGreen"},
      {"b", "startColorVarianceBlue"},
      {"a", "startColorVarianceAlpha"}}},
    {"endColor",
     {{"r", "finishColorRed"}, {"g", "finishColorGreen"}, {"b", "finishColorBlue"}, {"a", "finishColorAlpha"}}},
    {"endColorVar",
     {{"r", "finishColorVarianceRed"},
      {"g", "finishColorVarianceGreen"},
      {"b", "finishColorVarianceBlue"},
      {"a", "finishColorVarianceAlpha"}}},
};

const char* const kParticleOwnKeys[] = {
    "totalParticles", "duration",      "emissionRate",     "emitterMode",     "positionType",
    "life",           "lifeVar",       "angle",            "angleVar",        "startSize",
    "startSizeVar",   "endSize",       "endSizeVar",       "startSpin",       "startSpinVar",
    "endSpin",        "endSpinVar",    "startColor",       "startColorVar",   "endColor",
    "endColorVar",    "sourcePosition", "posVar",          "gravity",         "speed",
    "speedVar",       "radialAccel",   "radialAccelVar",   "tangentialAccel", "tangentialAccelVar",
    "rotationIsDir",  "startRadius",   "startRadiusVar",   "endRadius",       "endRadiusVar",
    "rotatePerSecond", "rotatePerSecondVar", "blendFunc",  "texture",         "textureData",
};

bool particleKeyPresent(const ValueMap& map, const char* key) { return map.find(key) != map.end(); }

} // namespace

bool isParticleToolDescription(const ValueMap& description) {
    return particleKeyPresent(description, "maxParticles");
}

bool hasParticleKeys(const ValueMap& description) {
    for (const char* key : kParticleOwnKeys)
        if (particleKeyPresent(description, key))
            return true;
    for (const auto& rename : kParticleToolRenames)
        if (particleKeyPresent(description, rename.first))
            return true;
    for (const ParticleToolGroup& group : kParticleToolGroups)
        for (const auto& field : group.fields)
            if (particleKeyPresent(description, field.second))
                return true;
    return false;
}

ValueMap particleDescriptionFromToolKeys(const ValueMap& tool) {
    ValueMap ours;
    for (const auto& [from, to] : kParticleToolRenames)
        if (auto it = tool.find(from); it != tool.end())
            ours[to] = it->second;
    for (const ParticleToolGroup& group : kParticleToolGroups) {
        ValueMap fields;
        for (const auto& [field, from] : group.fields)
            if (auto it = tool.find(from); it != tool.end())
                fields[field] = it->second;
        if (!fields.empty())
            ours[group.key] = Value(std::move(fields));
    }
    return ours;
}

bool decodeParticleTextureData(const std::string& base64, std::vector<unsigned char>& imageBytes) {
    std::vector<unsigned char> packed;
    imageBytes.clear();
    return base64Decode(base64, packed) &&
           inflateData(packed.data(), packed.size(), kMaxParticleTextureData, imageBytes);
}

} // namespace engine
