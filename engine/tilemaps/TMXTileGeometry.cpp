/*
 * Turns the tiles of a parsed layer into something drawable. A tileset is picked from the layer's
 * GIDs, tmxTileCorner maps a column and row to a point with y growing upwards, and the tile then
 * becomes either a dressed sprite or a textured quad. A sprite's corner comes from the caller,
 * whereas the quad builder works out each corner itself. Nothing is kept between calls, and the
 * high bits of a GID carry its flips throughout.
 */
#include <cmath>
#include <utility>

#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/tilemaps/TMX.h"
#include "engine/tilemaps/TMXTileGeometry.h"

namespace engine {

// Walks the tilesets from last to first and stops at the first whose _firstGid some tile reaches,
// so one high GID decides for the whole layer. With tilesets starting at 1 and 101, a layer
// holding GIDs 5 and 120 gets the second.
TMXTilesetInfo* tmxTilesetForLayer(TMXLayerInfo* layer, TMXMapInfo* info) {
    auto& tilesets = info->getTilesets();
    for (std::size_t i = tilesets.size(); i-- > 0;) {
        TMXTilesetInfo* tileset = tilesets.at(i);
        for (uint32_t gid : layer->_tiles) {
            // Unmasked, a flipped GID such as 0x80000005 would reach nearly any tileset; masked it
            // is 5. Number 0 is an empty cell.
            const uint32_t number = gid & TMX_FLIPPED_MASK;
            if (number != 0 && number >= tileset->_firstGid)
                return tileset;
        }
    }
    // A layer of empty cells falls back to the first tileset; a map without tilesets gives null.
    return tilesets.empty() ? nullptr : tilesets.at(0);
}

// Row 0 is the top row, so the formulas count rows back from the layer's height. Flooring makes a
// fractional coordinate mean the cell it falls in.
Vec2 tmxTileCorner(int orientation, const Size& mapTileSize, const Size& layerSize, const Vec2& tileCoordinate) {
    const float x = std::floor(tileCoordinate.x);
    const float y = std::floor(tileCoordinate.y);
    const float tw = mapTileSize.width;
    const float th = mapTileSize.height;
    const float w = layerSize.width;
    const float h = layerSize.height;
    switch (orientation) {
        case TMX_ISOMETRIC:
            // On a 10 by 10 layer of 64 by 32 tiles, cell (0, 0) lands at (288, 288) and cell (9,
            // 9) straight below it at (288, 0).
            return Vec2(tw / 2.0f * (w + x - y - 1.0f), th / 2.0f * ((h * 2.0f - x - y) - 2.0f));
        case TMX_HEXAGONAL: {
            // Flat-topped hexagons in columns; odd columns sit half a tile lower
            // (fmod: any script number, however large, is safe to test).
            const float shift = std::fmod(x, 2.0f) != 0.0f ? -th / 2.0f : 0.0f;
            // Columns stand three quarters of a tile apart because the hexagons interlock: at 64
            // by 32, column 1 starts at x 48 and 16 lower than column 0.
            return Vec2(x * tw * 3.0f / 4.0f, (h - y - 1.0f) * th + shift);
        }
        case TMX_STAGGERED: {
            const float shift = std::fmod(y, 2.0f) != 0.0f ? tw / 2.0f : 0.0f;
            // Rows overlap by half a tile's height, and odd rows move right by half a width to
            // fill the gaps.
            return Vec2(x * tw + shift, (h - y - 1.0f) * th / 2.0f);
        }
        // Any value without its own case is laid out as orthogonal.
        default:
            return Vec2(x * tw, (h - y - 1.0f) * th);
    }
}

void tmxDressTileSprite(Sprite* sprite, const TMXTilesetInfo* tileset, uint32_t gid, const Vec2& corner,
                        const Size& mapTileSize) {
    // The y offset is subtracted below, so a positive one moves the tile down.
    const Vec2 offset = tileset ? tileset->_tileOffset : Vec2::ZERO;
    if (tileset)
        sprite->setTextureRect(tileset->getRectForGID(gid));
    // Cleared first, so that a sprite dressed earlier for another GID keeps none of its turns or
    // flips.
    sprite->setRotation(0.0f);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    if (gid & TMX_FLIPPED_DIAGONALLY) {
        // A diagonal flip is a quarter turn plus at most a horizontal flip, about the tile's centre.
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        // With the anchor in the middle, the position must move by half a map tile too, or the
        // tile would be centred on its cell's corner.
        sprite->setPosition(corner.x + offset.x + mapTileSize.width / 2.0f,
                            corner.y - offset.y + mapTileSize.height / 2.0f);
        // For GID 0xA0000005 this leaves 0x80000000, which selects the plain 90 degree turn.
        const uint32_t flips = gid & (TMX_FLIPPED_HORIZONTALLY | TMX_FLIPPED_VERTICALLY);
        if (flips == TMX_FLIPPED_HORIZONTALLY) {
            sprite->setRotation(90.0f);
        } else if (flips == TMX_FLIPPED_VERTICALLY) {
            sprite->setRotation(270.0f);
        } else if (flips == (TMX_FLIPPED_HORIZONTALLY | TMX_FLIPPED_VERTICALLY)) {
            sprite->setRotation(90.0f);
            sprite->setFlippedX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlippedX(true);
        }
    } else {
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(corner.x + offset.x, corner.y - offset.y);
        sprite->setFlippedX((gid & TMX_FLIPPED_HORIZONTALLY) != 0);
        sprite->setFlippedY((gid & TMX_FLIPPED_VERTICALLY) != 0);
    }
}

void tmxBuildTileQuads(std::vector<V3F_C4B_T2F_Quad>& quads, const std::vector<uint32_t>& tiles,
                       const std::map<long, Sprite*>& kept, const TMXTilesetInfo* tileset, Texture2D* texture,
                       int orientation, const Size& mapTileSize, const Size& layerSize, Color4B color) {
    // Cleared before the checks, so unusable input leaves an empty list instead of the previous
    // quads.
    quads.clear();
    if (!texture || !tileset || tiles.empty() || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0)
        return;
    // The width splits an index into column and row, so zero must be turned away before the
    // division.
    const long width = static_cast<long>(layerSize.width);
    if (width <= 0)
        return;
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    const Size tile = tileset->_tileSize;
    if (texture->hasPremultipliedAlpha()) {
        // Premultiplied textures need a premultiplied tint: red 200 at alpha 128 becomes 100.
        color.r = static_cast<uint8_t>(color.r * color.a / 255);
        color.g = static_cast<uint8_t>(color.g * color.a / 255);
        color.b = static_cast<uint8_t>(color.b * color.a / 255);
    }
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        const uint32_t gid = tiles[index];
        if (!tileset->containsGID(gid) || kept.count(static_cast<long>(index)))
            continue;
        // At width 10, index 23 is column 3 of row 2.
        const Vec2 coordinate(static_cast<float>(static_cast<long>(index) % width),
                              static_cast<float>(static_cast<long>(index) / width));
        const Vec2 corner = tmxTileCorner(orientation, mapTileSize, layerSize, coordinate);
        const float x = corner.x + tileset->_tileOffset.x;
        const float y = corner.y - tileset->_tileOffset.y;
        const Rect rect = tileset->getRectForGID(gid);
        // Texture coordinates are fractions of the whole image: a rectangle starting at pixel 64
        // of 256 has its left edge at 0.25.
        float left = rect.origin.x / wide, right = (rect.origin.x + rect.size.width) / wide;
        float top = rect.origin.y / high, bottom = (rect.origin.y + rect.size.height) / high;
        if (gid & TMX_FLIPPED_HORIZONTALLY)
            std::swap(left, right);
        if (gid & TMX_FLIPPED_VERTICALLY)
            std::swap(top, bottom);
        V3F_C4B_T2F_Quad quad;
        quad.bl.vertices = Vec3(x, y, 0.0f);
        // The quad has the tileset's tile size, not the map's, so a 64 by 96 tile on a 64 by 32
        // grid rises 64 above its cell.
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
        quads.push_back(quad);
    }
}

} // namespace engine
