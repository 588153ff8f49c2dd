/*
 * Filters GL calls through copies of the last values set: a setter compares its argument with the
 * copy, returns when they match, and otherwise updates the copy and calls GL. The copies hold only
 * while state changes go through these functions, so direct GL calls must be followed by
 * invalidateStateCache. A change of context availability drops them too, since a new context has
 * bindings of its own.
 */
#include "engine/renderer/GLStateCache.h"

#include <GL/glew.h>

namespace engine {
namespace GL {

namespace {

bool g_contextAvailable = false;
unsigned int g_currentProgram = 0;
unsigned int g_boundTextures[MAX_ACTIVE_TEXTURE] = {};
unsigned int g_activeTexture = 0; // unit index
unsigned int g_blendSrc = GL_ONE;
unsigned int g_blendDst = GL_ZERO;
bool g_blendKnown = false;
uint32_t g_attributeFlags = 0;
bool g_attributesKnown = false;

// Unknown values that no real GL state can equal.
constexpr unsigned int kUnknown = ~0u;

void setBlending(unsigned int sfactor, unsigned int dfactor) {
    // ONE, ZERO writes the source colour unchanged, so blending can simply be off.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

} // namespace

void setContextAvailable(bool available) {
    g_contextAvailable = available;
    invalidateStateCache();
}

bool isContextAvailable() { return g_contextAvailable; }

void invalidateStateCache() {
    g_currentProgram = kUnknown;
    for (unsigned int& texture : g_boundTextures)
        texture = kUnknown;
    g_activeTexture = kUnknown;
    g_blendKnown = false;
    // Any 32-bit value is a possible attribute mask, so a separate flag marks it as unknown.
    g_attributesKnown = false;
}

void useProgram(unsigned int program) {
    if (!g_contextAvailable || program == g_currentProgram)
        return;
    g_currentProgram = program;
    glUseProgram(program);
}

void deleteProgram(unsigned int program) {
    if (!g_contextAvailable)
        return;
    // GL may give the freed name to a later program; forgetting it keeps useProgram from skipping
    // that one.
    if (program == g_currentProgram)
        g_currentProgram = kUnknown;
    glDeleteProgram(program);
}

void activeTexture(unsigned int textureEnum) {
    if (!g_contextAvailable)
        return;
    const unsigned int unit = textureEnum - GL_TEXTURE0;
    if (unit == g_activeTexture)
        return;
    g_activeTexture = unit;
    glActiveTexture(textureEnum);
}

void bindTexture2D(unsigned int textureId) { bindTexture2DN(0, textureId); }

void bindTexture2DN(unsigned int textureUnit, unsigned int textureId) {
    if (!g_contextAvailable || textureUnit >= MAX_ACTIVE_TEXTURE)
        return;
    if (g_boundTextures[textureUnit] == textureId)
        return;
    g_boundTextures[textureUnit] = textureId;
    // glBindTexture acts on the active unit, so the unit is selected first.
    activeTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void deleteTexture(unsigned int textureId) {
    if (!g_contextAvailable || textureId == 0)
        return;
    // The texture may be bound on several units, and its name can be reused as well.
    for (unsigned int& texture : g_boundTextures)
        if (texture == textureId)
            texture = kUnknown;
    glDeleteTextures(1, &textureId);
}

void blendFunc(unsigned int sfactor, unsigned int dfactor) {
    if (!g_contextAvailable)
        return;
    if (g_blendKnown && sfactor == g_blendSrc && dfactor == g_blendDst)
        return;
    g_blendKnown = true;
    g_blendSrc = sfactor;
    g_blendDst = dfactor;
    setBlending(sfactor, dfactor);
}

// Reissues the remembered factors without comparing, for when blending was changed outside
// blendFunc.
void blendResetToCache() {
    if (!g_contextAvailable || !g_blendKnown)
        return;
    glBlendEquation(GL_FUNC_ADD);
    setBlending(g_blendSrc, g_blendDst);
}

void enableVertexAttribs(uint32_t flags) {
    if (!g_contextAvailable)
        return;
    for (unsigned int slot = 0; slot < 16; ++slot) {
        const uint32_t bit = 1u << slot;
        const bool wanted = (flags & bit) != 0;
        const bool had = (g_attributeFlags & bit) != 0;
        // From a known 0b111, asking for 0b101 touches slot 1 alone; from an unknown state all 16
        // slots are set.
        if (g_attributesKnown && wanted == had)
            continue;
        if (wanted)
            glEnableVertexAttribArray(slot);
        else
            glDisableVertexAttribArray(slot);
    }
    g_attributeFlags = flags;
    g_attributesKnown = true;
}

} // namespace GL
} // namespace engine
