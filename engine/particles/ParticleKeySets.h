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

// An embedded image larger than this once inflated is refused.
constexpr std::size_t kMaxParticleTextureData = 16u << 20;
// The image file bytes of base64 text of zlib or gzip data; false when the
// text is not that or inflates past the cap.
bool decodeParticleTextureData(const std::string& base64, std::vector<unsigned char>& imageBytes);

} // namespace engine
