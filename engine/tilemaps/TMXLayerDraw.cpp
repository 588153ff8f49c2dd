// A layer's tiles as textured quads from its tileset, flips included.

#include <utility>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/tilemaps/TMX.h"

namespace engine {

void TMXLayer::buildQuads() {
    _quads.clear();
    Texture2D* texture = getTexture();
    if (!texture || !_tileSet || _tiles.empty() || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
        return;
    const long width = static_cast<long>(_layerSize.width);
    if (width <= 0)
        return;
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    const Size tile = _tileSet->_tileSize;
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    if (texture->hasPremultipliedAlpha()) {
        color.r = static_cast<uint8_t>(color.r * color.a / 255);
        color.g = static_cast<uint8_t>(color.g * color.a / 255);
        color.b = static_cast<uint8_t>(color.b * color.a / 255);
    }
    for (std::size_t index = 0; index < _tiles.size(); ++index) {
        const uint32_t gid = _tiles[index];
        if (!_tileSet->containsGID(gid) || _kept.count(static_cast<long>(index)))
            continue;
        const Vec2 coordinate(static_cast<float>(static_cast<long>(index) % width),
                              static_cast<float>(static_cast<long>(index) / width));
        const Vec2 corner = getPositionAt(coordinate);
        const float x = corner.x + _tileSet->_tileOffset.x;
        const float y = corner.y - _tileSet->_tileOffset.y;
        const Rect rect = _tileSet->getRectForGID(gid);
        float left = rect.origin.x / wide, right = (rect.origin.x + rect.size.width) / wide;
        float top = rect.origin.y / high, bottom = (rect.origin.y + rect.size.height) / high;
        if (gid & TMX_FLIPPED_HORIZONTALLY)
            std::swap(left, right);
        if (gid & TMX_FLIPPED_VERTICALLY)
            std::swap(top, bottom);
        V3F_C4B_T2F_Quad quad;
        quad.bl.vertices = Vec3(x, y, 0.0f);
        quad.br.vertices = Vec3(x + tile.width, y, 0.0f);
        quad.tl.vertices = Vec3(x, y + tile.height, 0.0f);
        quad.tr.vertices = Vec3(x + tile.width, y + tile.height, 0.0f);
        quad.bl.texCoords = Tex2F{left, bottom};
        quad.br.texCoords = Tex2F{right, bottom};
        quad.tl.texCoords = Tex2F{left, top};
        quad.tr.texCoords = Tex2F{right, top};
        // A diagonal flip mirrors the tile about its main diagonal.
        if (gid & TMX_FLIPPED_DIAGONALLY)
            std::swap(quad.tr.texCoords, quad.bl.texCoords);
        quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
        _quads.push_back(quad);
    }
}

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
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
