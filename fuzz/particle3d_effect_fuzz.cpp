// The 3D particle effect reader on arbitrary bytes: it must refuse, never
// crash, and never accept a value outside the caps it promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/extension/Particle3DEffect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine;
    // Not zero-terminated: the reader must keep to the given size.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Particle3DEffect effect;
    std::string error;
    if (!readParticle3DEffect(bytes.data(), bytes.size(), effect, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (effect.rate > kParticle3DMaxRate || effect.life.max > kParticle3DMaxLife ||
        effect.quota > kParticle3DMaxQuota || effect.life.min > effect.life.max ||
        effect.speed.min > effect.speed.max || effect.direction.isZero())
        std::abort();
    return 0;
}
