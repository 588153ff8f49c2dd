#pragma once

// What the core tile layer (a sprite batch) and the experimental one (a
// plain node) share: the layer's description, its GIDs, the sprites kept
// for tiles asked for, tile edits and the one quad mesh of the other tiles.
// Each family says how its node starts, where its texture and blending come
// from and how a kept sprite is dressed again.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/tilemaps/TMXMapInfo.h"

namespace engine {

class Renderer;
class Sprite;
class Texture2D;

// The texture of a tileset's image; null (with a log line) when it does not load.
Texture2D* tmxLoadTilesetTexture(TMXTilesetInfo* tileset);

// Layer: the family's own class; NodeBase: the node it draws as.
template <class Layer, class NodeBase>
class TMXLayerCommon : public NodeBase {
public:
    ~TMXLayerCommon() override;

    // Null (with a log line) without a layer or map description.
    static Layer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    // The GID at a tile coordinate (flags stripped unless asked for); 0 outside.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;
    // The one sprite kept for the tile (made on first ask); null for an empty tile or outside.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags_ flags);
    void removeTileAt(const Vec2& tileCoordinate);
    // Bottom-left corner of the tile in the layer, for the layer's orientation.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    // Sizes the layer for its map and places its kept sprites.
    void setupTiles();

    // A kept tile sprite removed by anyone is forgotten.
    using NodeBase::removeChild;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& name) { _layerName = name; }
    int getLayerOrientation() const { return _layerOrientation; }
    // Tiles are laid out for it from the next frame; kept sprites move at once.
    void setLayerOrientation(int orientation);
    const Size& getLayerSize() const { return _layerSize; }
    void setLayerSize(const Size& size) { _layerSize = size; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    void setTileSet(TMXTilesetInfo* tileset);
    Value getProperty(const std::string& name) const;
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    // The tiles without a kept sprite, from the tileset texture, in one
    // command; kept sprites draw themselves as children.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The quads of the last draw (tests).
    const std::vector<V3F_C4B_T2F_Quad>& getTileQuads() const { return _quads; }

protected:
    TMXLayerCommon() = default;

    // Starts the node itself with the tileset texture (null when none loaded).
    virtual bool initLayerNode(Texture2D* texture, std::size_t tileCount) = 0;
    virtual Texture2D* layerTexture() const = 0;
    virtual BlendFunc layerBlendFunc() const = 0;
    // Gives a kept sprite the look and place of its tile again after an edit.
    virtual void redressKeptSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) = 0;
    // Each kept sprite to its tile's place for the layer's orientation.
    void placeKeptSprites();

    void dressSprite(Sprite* sprite, uint32_t gid, const Vec2& tileCoordinate) const;
    // Index of a tile coordinate in the GIDs, or -1 outside the layer.
    long tileIndex(const Vec2& tileCoordinate) const;

    std::string _layerName;
    int _layerOrientation = TMX_ORTHOGONAL;
    Size _layerSize;
    Size _mapTileSize;
    std::vector<uint32_t> _tiles;
    TMXTilesetInfo* _tileSet = nullptr;
    ValueMap _properties;
    std::map<long, Sprite*> _kept; // children, by tile index
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

} // namespace engine
