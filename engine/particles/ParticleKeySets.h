#pragma once
// The two key sets of particle descriptions (docs/formats/particle-plist.md):
// ours, and the one particle authoring tools export (maxParticles,
// particleLifespan, startColorRed, ...), which is turned into ours; and the
// embedded texture data both may carry.

#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// Whether the description is in the tools' key set (it has maxParticles).
bool isParticleToolDescription(const ValueMap& description);
// Whether it has any key of either set.
bool hasParticleKeys(const ValueMap& description);
// The same description in our key set; keys it does not know are left out.
ValueMap particleDescriptionFromToolKeys(const ValueMap& tool);

// What a description or a script may ask of a 2D system, as the 3D reader
// caps its own: more is brought down to the cap, with one log line.
constexpr float kParticleMaxTotal = 100000; // particles in the pool
constexpr float kParticleMaxRate = 10000;   // particles a second
constexpr float kParticleMaxLife = 60;      // seconds, for life and lifeVar each
// The description (in our key set) with totalParticles, emissionRate (its
// default, totalParticles / life, made explicit) and life and lifeVar within
// the caps; a total that is not a number, or below 0, is 0. overCap names each
// value that was over, with what was asked ("" when none was).
ValueMap particleDescriptionWithinCaps(const ValueMap& ours, std::string& overCap);

// An embedded image larger than this once inflated is refused.
constexpr std::size_t kMaxParticleTextureData = 16u << 20;
// The image file bytes of base64 text of zlib or gzip data; false when the
// text is not that or inflates past the cap (`problem`, when given, says which).
bool decodeParticleTextureData(const std::string& base64, std::vector<unsigned char>& imageBytes,
                               std::string* problem = nullptr);

} // namespace engine
