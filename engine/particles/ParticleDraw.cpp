// Particles drawn as textured quads: one quad command per system, or one
// per batch node for all of its systems.

#include <algorithm>

#include "engine/particles/Particles.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// Adds one quad for every four corners to the end of the list, without clearing it. A system
// drawing itself passes no extra matrix, since its command carries the transform. A batch passes
// the child's matrix, because all its systems share one command and one transform.
void ParticleSystemQuad::appendQuads(std::vector<V3F_C4B_T2F_Quad>& quads, const Mat4* extra) const {
    const std::vector<Vertex> corners = quadVertices();
    const bool premultiply = _opacityModifyRGB;
    auto vertex = [&](const Vertex& from) {
        V3F_C4B_T2F to;
        to.vertices = Vec3(from.position.x, from.position.y, 0.0f);
        if (extra)
            extra->transformPoint(&to.vertices);
        to.colors = from.color;
        if (premultiply) {
            // Integer arithmetic rounds down: red 200 with alpha 128 gives 25600 / 255 = 100.
            // Alpha itself is not changed, so all three channels use the same value.
            to.colors.r = static_cast<uint8_t>(to.colors.r * to.colors.a / 255);
            to.colors.g = static_cast<uint8_t>(to.colors.g * to.colors.a / 255);
            to.colors.b = static_cast<uint8_t>(to.colors.b * to.colors.a / 255);
        }
        to.texCoords.u = from.texCoords.x;
        to.texCoords.v = from.texCoords.y;
        return to;
    };
    // quadVertices gives bottom left, bottom right, top left, top right.
    for (std::size_t i = 0; i + 3 < corners.size(); i += 4) {
        // Corners are taken in fours, and an incomplete group at the end is left out.
        V3F_C4B_T2F_Quad quad;
        quad.bl = vertex(corners[i]);
        quad.br = vertex(corners[i + 1]);
        quad.tl = vertex(corners[i + 2]);
        quad.tr = vertex(corners[i + 3]);
        quads.push_back(quad);
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    // A system in a batch stops here, or it would be drawn twice: the batch node collects its
    // quads.
    if (!renderer || _batchNode || !_texture || _particleCount == 0)
        return;
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    // The quads are kept in a member, not a local, because the command gets a pointer to them and
    // is queued beyond this call. Clearing keeps the memory for the next frame.
    _quads.clear();
    appendQuads(_quads);
    _quadCommand.init(_globalZOrder, _texture->getName(), state, _blendFunc, _quads.data(),
                      static_cast<ssize_t>(_quads.size()), transform, flags);
    renderer->addCommand(&_quadCommand);
}

void ParticleBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer || !_texture)
        return;
    _quads.clear();
    for (Node* child : _children) {
        // Particle systems of another kind can be children, but only quad systems can supply
        // quads. Invisible ones are skipped too, yet keep their slots.
        auto* system = dynamic_cast<ParticleSystemQuad*>(child);
        if (!system || !system->isVisible())
            continue;
        // Marks where this system's quads begin, as the list already holds those of earlier
        // children.
        const std::size_t first = _quads.size();
        const Mat4& toBatch = system->getNodeToParentTransform();
        system->appendQuads(_quads, &toBatch);
        // A disabled slot draws nothing.
        for (int disabled : _disabled) {
            // Turns a batch slot into a place within this system. With a first slot of 100, slot
            // 103 is quad 3. Slots of other systems, and slots past the quads just added, fall
            // outside the range check.
            const long index = static_cast<long>(disabled) - system->getAtlasIndex();
            if (index >= 0 && static_cast<std::size_t>(index) < _quads.size() - first)
                _quads[first + static_cast<std::size_t>(index)] = V3F_C4B_T2F_Quad();
        }
    }
    if (_quads.empty())
        return;
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    // One command means one texture, one shader state and one blend function, all of the batch
    // node; a child's own blend function has no effect here.
    _quadCommand.init(_globalZOrder, _texture->getName(), state, _blendFunc, _quads.data(),
                      static_cast<ssize_t>(_quads.size()), transform, flags);
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
