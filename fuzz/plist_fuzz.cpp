// libFuzzer target: the property-list reader. Malformed text gives an empty
// result; a dictionary that was read writes out and reads back. A
// dictionary also goes the way of a particle description: the tools' key
// set turned into ours, its pool, rate and life brought within the caps, and
// embedded texture data decoded under its cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/particles/ParticleKeySets.h"
#include "engine/platform/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    const char* text = reinterpret_cast<const char*>(input);
    engine::plistProblem(text, size, "dict", true);
    engine::plistProblem(text, size, "array", true);
    engine::ValueVector array = engine::plistArrayFromText(text, size);
    engine::ValueMap dict = engine::plistDictionaryFromText(text, size);
    if (!dict.empty()) {
        const std::string written = engine::plistTextFromDictionary(dict);
        if (engine::plistDictionaryFromText(written.data(), written.size()).size() != dict.size())
            std::abort();
        engine::hasParticleKeys(dict);
        const engine::ValueMap ours =
            engine::isParticleToolDescription(dict) ? engine::particleDescriptionFromToolKeys(dict) : dict;
        std::string overCap;
        const engine::ValueMap capped = engine::particleDescriptionWithinCaps(ours, overCap);
        if (!(capped.at("totalParticles").asFloat() <= engine::kParticleMaxTotal) ||
            capped.at("totalParticles").asInt() < 0 || capped.at("emissionRate").asFloat() > engine::kParticleMaxRate ||
            capped.at("life").asFloat() > engine::kParticleMaxLife ||
            capped.at("lifeVar").asFloat() > engine::kParticleMaxLife)
            std::abort();
        const auto data = ours.find("textureData");
        std::vector<unsigned char> image;
        if (data != ours.end() && data->second.getType() == engine::Value::Type::STRING &&
            engine::decodeParticleTextureData(data->second.asString(), image) &&
            image.size() > engine::kMaxParticleTextureData)
            std::abort();
    }
    if (!array.empty())
        engine::plistTextFromArray(array);
    return 0;
}
