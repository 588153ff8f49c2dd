/*
 * Draws the tile map by rebuilding its quads from the map pixels on each call, so a changed tile
 * shows at the next draw. Each pixel's first byte picks a cell of the tile image, and the pixel's
 * column and row give the place. The quads are then cut to the number to show and sent to the
 * renderer as a single command.
 */
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/tilemaps/TileMapAtlas.h"

namespace engine {

void TileMapAtlas::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    Texture2D* texture = getTexture();
    if (!renderer || !texture || _tga.pixels.empty() || _itemWidth <= 0 || _itemHeight <= 0)
        return;
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    // Only whole cells count: a 100 pixel wide image with 32 pixel tiles has 3 per row. An image
    // smaller than one tile gives 0 and ends the draw before anything is divided by these counts
    // or by the image's size.
    const int perRow = static_cast<int>(wide) / _itemWidth;
    const int rows = static_cast<int>(high) / _itemHeight;
    if (perRow <= 0 || rows <= 0)
        return;
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    if (texture->hasPremultipliedAlpha()) {
        // The tint is scaled by alpha to match the texture: full red at alpha 51 becomes 51.
        color.r = static_cast<uint8_t>(color.r * color.a / 255);
        color.g = static_cast<uint8_t>(color.g * color.a / 255);
        color.b = static_cast<uint8_t>(color.b * color.a / 255);
    }
    _quads.clear();
    const std::size_t step = static_cast<std::size_t>(_tga.bytesPerPixel);
    for (int y = 0; y < _tga.height; ++y) {
        for (int x = 0; x < _tga.width; ++x) {
            const uint8_t number = _tga.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(_tga.width) +
                                                static_cast<std::size_t>(x)) *
                                               step];
            if (number == 0 || number >= perRow * rows)
                continue; // no tile, or one the tile image does not have
            // With 8 cells per row, number 10 is column 2 of row 1; at 16 pixel tiles in a 128
            // pixel wide image, its left edge is 32 / 128 = 0.25.
            const float left = static_cast<float>((number % perRow) * _itemWidth) / wide;
            const float right = left + static_cast<float>(_itemWidth) / wide;
            const float top = static_cast<float>((number / perRow) * _itemHeight) / high;
            const float bottom = top + static_cast<float>(_itemHeight) / high;
            // Map row 0 lies at the node's bottom edge and later rows stack upwards.
            const float x0 = static_cast<float>(x * _itemWidth), y0 = static_cast<float>(y * _itemHeight);
            V3F_C4B_T2F_Quad quad;
            quad.bl.vertices = Vec3(x0, y0, 0.0f);
            quad.br.vertices = Vec3(x0 + static_cast<float>(_itemWidth), y0, 0.0f);
            quad.tl.vertices = Vec3(x0, y0 + static_cast<float>(_itemHeight), 0.0f);
            quad.tr.vertices = Vec3(x0 + static_cast<float>(_itemWidth), y0 + static_cast<float>(_itemHeight), 0.0f);
            quad.bl.texCoords = Tex2F{left, bottom};
            quad.br.texCoords = Tex2F{right, bottom};
            quad.tl.texCoords = Tex2F{left, top};
            quad.tr.texCoords = Tex2F{right, top};
            quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
            _quads.push_back(quad);
        }
    }
    // Quads are in map order, so a lower limit drops tiles from the end of the last row first.
    _quads.resize(quadsShown(_quads.size()));
    if (_quads.empty())
        return;
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    // The command gets a pointer to the quads and is itself passed by address, so both are members
    // that outlive this call. Vertices are in the node's own space; the transform travels with the
    // command.
    _quadCommand.init(_globalZOrder, texture->getName(), state, getBlendFunc(), _quads.data(),
                      static_cast<ssize_t>(_quads.size()), transform, flags);
    renderer->addCommand(&_quadCommand);
}

} // namespace engine
