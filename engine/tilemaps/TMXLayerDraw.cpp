// A layer's tiles as textured quads from its tileset, flips included.

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/tilemaps/TMX.h"
#include "engine/tilemaps/TMXTileGeometry.h"

namespace engine {

void TMXLayer::buildQuads() {
    tmxBuildTileQuads(_quads, _tiles, _kept, _tileSet, getTexture(), _layerOrientation, _mapTileSize, _layerSize,
                      Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

// The quads are rebuilt on each draw that has a renderer, so tile edits and changes of
// orientation, tile size or colour show up without a dirty flag.
void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer)
        return;
    buildQuads();
    if (_quads.empty())
        return;
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    _quadCommand.init(_globalZOrder, getTexture()->getName(), state, getBlendFunc(), _quads.data(),
                      static_cast<ssize_t>(_quads.size()), transform, flags);
    // The renderer gets the address of a member, not of a local, so the command outlives this
    // call; the layer has to stay alive until the renderer is done with it.
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
