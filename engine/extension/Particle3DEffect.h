#pragma once

// What a 3D particle system's built-in emitter, affectors and renderer do:
// the defaults are the built-in emitter's; an effect file
// (docs/formats/particle3d.md) sets them.

#include <cstddef>
#include <string>

#include "engine/base/Types.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Particle3DRange {
    float min = 0;
    float max = 0;
};

struct Particle3DEffect {
    // Emitter.
    float rate = 20;               // particles per second
    Particle3DRange life{1, 1};    // seconds
    Vec3 direction{0, 1, 0};       // in the system's space
    float spread = 0;              // degrees off the direction, at most
    Particle3DRange speed{40, 40}; // units per second
    Vec3 box;                      // half extents of the emitting box around the system
    // Affectors.
    Vec3 force;                    // acceleration, units per second squared
    Particle3DRange size{8, 8};    // side of the quad at birth and at death
    Color4F colorFrom{1, 1, 1, 1}; // at birth
    Color4F colorTo{1, 1, 1, 0};   // at death: the built-in emitter fades out
    // Renderer.
    std::string texture; // path as written in the file; empty: a round dot
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    unsigned quota = 500;
};

// Caps on what a file may ask for.
constexpr std::size_t kParticle3DFileMaxBytes = 1u << 20;
constexpr float kParticle3DMaxRate = 10000;
constexpr float kParticle3DMaxLife = 60;
constexpr unsigned kParticle3DMaxQuota = 100000;
constexpr int kParticle3DMaxAffectors = 16;

// Reads an effect file's text into `effect` (starting from the defaults);
// false with a reason naming the place when anything in it is wrong.
bool readParticle3DEffect(const char* text, std::size_t size, Particle3DEffect& effect, std::string& error);

} // namespace engine
