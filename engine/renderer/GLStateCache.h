#pragma once

#include <cstdint>

namespace engine {

// The engine's cache of GL state: programs, textures, blending and enabled
// vertex attributes are set only when they change. Every call does nothing
// while no GL context is available, so headless code paths issue no GL.
namespace GL {

enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_NORMAL = 1 << 3,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
        VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
};

constexpr int MAX_ACTIVE_TEXTURE = 16;

// Set by the view that makes a context current (window or offscreen) and
// cleared when it goes.
void setContextAvailable(bool available);
bool isContextAvailable();

// Forgets what the cache believes is bound: the next calls set everything.
void invalidateStateCache();

void useProgram(unsigned int program);
void deleteProgram(unsigned int program);
void bindTexture2D(unsigned int textureId);
void bindTexture2DN(unsigned int textureUnit, unsigned int textureId);
void deleteTexture(unsigned int textureId);
void activeTexture(unsigned int textureEnum);
// ONE, ZERO turns blending off.
void blendFunc(unsigned int sfactor, unsigned int dfactor);
void blendResetToCache();
// Enables exactly the attributes whose bit is set (bit n is slot n).
void enableVertexAttribs(uint32_t flags);

} // namespace GL
} // namespace engine
