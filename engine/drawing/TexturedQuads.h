#pragma once
// Queuing the quads a drawing node builds each frame: one texture, one
// program state and blend function, at the node's global Z.

#include <vector>

#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// Nothing is queued without a texture, a program state or quads.
inline void queueTexturedQuads(Renderer* renderer, QuadCommand& command, float globalZ, Texture2D* texture,
                               GLProgramState* state, const BlendFunc& blend,
                               const std::vector<V3F_C4B_T2F_Quad>& quads, const Mat4& transform, uint32_t flags) {
    if (!renderer || !texture || !state || quads.empty())
        return;
    command.init(globalZ, texture->getName(), state, blend, quads.data(), static_cast<ssize_t>(quads.size()), transform,
                 flags);
    renderer->addCommand(&command);
}

} // namespace engine
