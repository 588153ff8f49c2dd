// The particle tools' key set, key by key: numbers keep their meaning, only
// names and grouping differ (x/y and red/green/blue/alpha are separate keys
// there, dicts here).
#include "engine/particles/ParticleKeySets.h"

#include <cmath>
#include <cstdio>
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
    // The name under which the group's map is stored in the translated description.
    const char* key;
    // Each pair is our field first, then the tool key: the reverse of the rename table, which has
    // the tool key first.
    std::initializer_list<std::pair<const char*, const char*>> fields;
};

// Each row gathers separate tool numbers into one map: gravityx and gravityy become gravity with x
// and y.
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

// Used only to decide whether a description has anything to do with particles. A key read by
// initWithDictionary but not listed here would still be read, but a description holding nothing
// else would be logged as empty.
const char* const kParticleOwnKeys[] = {
    "totalParticles",
    "duration",
    "emissionRate",
    "emitterMode",
    "positionType",
    "life",
    "lifeVar",
    "angle",
    "angleVar",
    "startSize",
    "startSizeVar",
    "endSize",
    "endSizeVar",
    "startSpin",
    "startSpinVar",
    "endSpin",
    "endSpinVar",
    "startColor",
    "startColorVar",
    "endColor",
    "endColorVar",
    "sourcePosition",
    "posVar",
    "gravity",
    "speed",
    "speedVar",
    "radialAccel",
    "radialAccelVar",
    "tangentialAccel",
    "tangentialAccelVar",
    "rotationIsDir",
    "startRadius",
    "startRadiusVar",
    "endRadius",
    "endRadiusVar",
    "rotatePerSecond",
    "rotatePerSecondVar",
    "blendFunc",
    "texture",
    "textureData",
};

// Tests for the key alone, so a null value counts as present.
bool particleKeyPresent(const ValueMap& map, const char* key) { return map.find(key) != map.end(); }

// Missing and null both read as 0.
float particleNumberOf(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() || it->second.isNull() ? 0.0f : it->second.asFloat();
}

// The value brought down to the cap; what was asked is added to overCap.
float particleValueCapped(const char* key, float value, float cap, std::string& overCap) {
    // A value equal to the cap passes without being reported.
    if (!(value > cap))
        return value;
    // Large enough for the longest line: a separator, the 36 characters of the longest key text
    // used below, two %g numbers of at most 13 characters and the fixed words come to 72.
    char asked[96];
    // The comma goes in front only when something was reported before, so several values form one
    // list for a single log line.
    std::snprintf(asked, sizeof asked, "%s%s %g (cap %g)", overCap.empty() ? "" : ", ", key, value, cap);
    overCap += asked;
    return cap;
}

} // namespace

// This one key decides the format, even when keys of our own set are present as well.
bool isParticleToolDescription(const ValueMap& description) { return particleKeyPresent(description, "maxParticles"); }

// True at the first key found from either set. For the groups it looks for the separate tool keys,
// as the map names are already covered by our own list.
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

// Copies values unchanged and drops keys that are in neither table. A key the tool left out stays
// out, so the reader's own defaults still apply, such as an endless duration.
ValueMap particleDescriptionFromToolKeys(const ValueMap& tool) {
    ValueMap ours;
    // Some settings have two tool spellings, such as radialAccelVariance and
    // radialAccelerationVariance. If both are present, the later row overwrites the earlier one.
    for (const auto& [from, to] : kParticleToolRenames)
        if (auto it = tool.find(from); it != tool.end())
            ours[to] = it->second;
    for (const ParticleToolGroup& group : kParticleToolGroups) {
        ValueMap fields;
        for (const auto& [field, from] : group.fields)
            if (auto it = tool.find(from); it != tool.end())
                fields[field] = it->second;
        // An empty group is not stored. For blendFunc this matters: an empty map would make the
        // reader set both factors to 0 instead of keeping the current ones.
        if (!fields.empty())
            ours[group.key] = Value(std::move(fields));
    }
    return ours;
}

ValueMap particleDescriptionWithinCaps(const ValueMap& ours, std::string& overCap) {
    // Starts from a full copy, so settings without a cap pass through, and the caller's map is
    // untouched.
    ValueMap capped = ours;
    overCap.clear();
    float total = particleNumberOf(ours, "totalParticles");
    // Written as a negation so that NaN, which fails every comparison, becomes 0 just as negative
    // totals do.
    if (!(total >= 0.0f))
        total = 0.0f;
    total = particleValueCapped("totalParticles", total, kParticleMaxTotal, overCap);
    // Converted only after both bounds are applied, since casting NaN or a float beyond the range
    // of int is undefined. A fraction is cut off: 99.5 gives 99.
    capped["totalParticles"] = Value(static_cast<int>(total));
    // The capped life is kept because the rate below is worked out from it.
    const float life = particleValueCapped("life", particleNumberOf(ours, "life"), kParticleMaxLife, overCap);
    capped["life"] = Value(life);
    capped["lifeVar"] =
        Value(particleValueCapped("lifeVar", particleNumberOf(ours, "lifeVar"), kParticleMaxLife, overCap));
    // Without a rate, the pool is renewed once a life.
    const bool rateGiven = particleKeyPresent(ours, "emissionRate") && !ours.at("emissionRate").isNull();
    // A total of 100 and a life of 2 seconds give 50 particles a second. A life of 0 or less gives
    // a rate of 0, which avoids the division. A rate given as 0 is kept, as only a missing or null
    // one is worked out.
    const float rate = rateGiven ? particleNumberOf(ours, "emissionRate") : life > 0.0f ? total / life : 0.0f;
    // The label tells the log reader whether the rate was asked for or derived. A very short life
    // can push a derived rate past the cap although the description names no rate.
    capped["emissionRate"] = Value(particleValueCapped(
        rateGiven ? "emissionRate" : "emissionRate (totalParticles / life)", rate, kParticleMaxRate, overCap));
    return capped;
}

// Undoes the two layers in turn, base64 and then compression. The result is still an encoded
// image, which the caller has to decode. The reason is written only on failure and only if problem
// is not null.
bool decodeParticleTextureData(const std::string& base64, std::vector<unsigned char>& imageBytes,
                               std::string* problem) {
    std::vector<unsigned char> packed;
    // Cleared first, so text that is not base64 leaves no bytes of an earlier call behind.
    imageBytes.clear();
    bool overCap = false;
    if (!base64Decode(base64, packed)) {
        if (problem)
            *problem = "not base64 text";
        return false;
    }
    // The limit applies to the inflated size, as a small input can expand to a very large one.
    // overCap separates that case from data that cannot be inflated.
    if (!inflateData(packed.data(), packed.size(), kMaxParticleTextureData, imageBytes, &overCap)) {
        // Shifting by 20 turns bytes into MiB: 8388608 would be shown as 8.
        if (problem)
            *problem = overCap ? "larger than " + std::to_string(kMaxParticleTextureData >> 20) + " MiB once inflated"
                               : "not zlib or gzip data";
        return false;
    }
    return true;
}

} // namespace engine
