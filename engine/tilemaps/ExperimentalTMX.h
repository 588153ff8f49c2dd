#pragma once

// The experimental tile-map renderer: a map and its layers as plain nodes.
// They share the reader, the descriptions (TMXMapInfo, TMXTilesetInfo,
// TMXLayerInfo, TMXObjectGroup) and the layer and map code with the core
// classes, but a layer is a plain node with its own texture instead of a
// sprite batch.

#include <cstddef>
#include <cstdint>

#include "engine/2d/Node.h"
#include "engine/tilemaps/TMX.h"
#include "engine/tilemaps/TMXLayerCommon.h"
#include "engine/tilemaps/TMXTiledMapCommon.h"

namespace engine {

class Sprite;
class Texture2D;

namespace experimental {

class TMXLayer : public TMXLayerCommon<TMXLayer, Node> {
public:
    TMXLayer() = default;
    ~TMXLayer() override;

    // Gives a sprite the look and place of a tile with that GID (flags included).
    void setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid);
    Texture2D* getTexture() const { return _texture; }

protected:
    bool initLayerNode(Texture2D* texture, std::size_t tileCount) override;
    Texture2D* layerTexture() const override { return _texture; }
    BlendFunc layerBlendFunc() const override;
    void redressKeptSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) override;

private:
    Texture2D* _texture = nullptr;
};

class TMXTiledMap : public TMXTiledMapCommon<TMXTiledMap, TMXLayer> {
public:
    TMXTiledMap() = default;
};

} // namespace experimental
} // namespace engine
