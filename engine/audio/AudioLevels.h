#pragma once

#include <cmath>

namespace engine {
namespace audio {

// What scripts may pass is cleaned here once for both engines: volumes to
// 0..1, pan to -1..1, and a pitch that is not a positive finite number plays
// at 1. NaN volumes are silent and a NaN pan is centred.
inline float clampVolume(float volume) {
    if (!(volume > 0.0f))
        return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

inline float clampPan(float pan) {
    if (std::isnan(pan))
        return 0.0f;
    return pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
}

inline float sanePitch(float pitch) { return pitch > 0.0f && std::isfinite(pitch) ? pitch : 1.0f; }

} // namespace audio
} // namespace engine
