/*
 * Supplies what the sprite-batch layer adds to the shared layer code: a batch sized by the tile
 * count, and replacing or dropping all GIDs at once.
 */
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/tilemaps/TMX.h"

namespace engine {

// Asks for a capacity of at least 1, even for a layer without tiles.
bool TMXLayer::initLayerNode(Texture2D* texture, std::size_t tileCount) {
    return SpriteBatchNode::initWithTexture(texture, static_cast<ssize_t>(tileCount > 0 ? tileCount : 1));
}

void TMXLayer::redressKeptSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) {
    dressSprite(sprite, gid, tileCoordinate);
}

// With no GIDs left, tileIndex answers -1 for every coordinate, so getTileAt returns null even
// where a sprite is kept.
void TMXLayer::releaseMap() { _tiles.clear(); }

bool TMXLayer::setTiles(const std::vector<uint32_t>& tiles) {
    const auto width = static_cast<std::size_t>(_layerSize.width);
    const auto height = static_cast<std::size_t>(_layerSize.height);
    if (tiles.size() != width * height) {
        log("TMXLayer::setTiles: %zu tiles for a layer of %zu x %zu", tiles.size(), width, height);
        return false;
    }
    _tiles = tiles;
    // Kept sprites follow their tile's new GID; those of emptied tiles go.
    std::vector<std::pair<long, Sprite*>> kept(_kept.begin(), _kept.end());
    // Walks a copy because removeChild erases from _kept. In a layer 10 wide, index 23 is tile (3,
    // 2).
    for (const auto& [index, sprite] : kept) {
        const uint32_t gid = _tiles[static_cast<std::size_t>(index)];
        const Vec2 coordinate(static_cast<float>(static_cast<std::size_t>(index) % width),
                              static_cast<float>(static_cast<std::size_t>(index) / width));
        if ((gid & TMX_FLIPPED_MASK) == 0)
            removeChild(sprite, true);
        else
            dressSprite(sprite, gid, coordinate);
    }
    return true;
}

} // namespace engine
