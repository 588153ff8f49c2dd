#pragma once

// TMX tile maps: the map node (TMXTiledMap) and its layers (TMXLayer, a
// sprite batch), which keep the GIDs and give a sprite per tile on demand.
// The map descriptions they are built from are in TMXMapInfo.h.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sprites/SpriteBatchNode.h"
#include "engine/tilemaps/TMXLayerCommon.h"
#include "engine/tilemaps/TMXMapInfo.h"
#include "engine/tilemaps/TMXTiledMapCommon.h"

namespace engine {

// One layer of a map: its GIDs, drawn from one tileset's texture.
class TMXLayer : public TMXLayerCommon<TMXLayer, SpriteBatchNode> {
public:
    TMXLayer() = default;

    // Drops the GIDs; the kept sprites stay.
    void releaseMap();
    const std::vector<uint32_t>& getTiles() const { return _tiles; }
    // Replaces every GID (row by row from the top left); false, nothing
    // changed, unless there is exactly one per tile of the layer.
    bool setTiles(const std::vector<uint32_t>& tiles);

protected:
    bool initLayerNode(Texture2D* texture, std::size_t tileCount) override;
    Texture2D* layerTexture() const override { return getTexture(); }
    BlendFunc layerBlendFunc() const override { return getBlendFunc(); }
    void redressKeptSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) override;
};

class TMXTiledMap : public TMXTiledMapCommon<TMXTiledMap, TMXLayer> {
public:
    TMXTiledMap() = default;

    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
};

} // namespace engine
