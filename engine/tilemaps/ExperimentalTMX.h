#pragma once

// The experimental tile-map renderer: a map and its layers as plain nodes.
// They read maps with the same reader and descriptions as the core classes
// (TMXMapInfo, TMXTilesetInfo, TMXLayerInfo, TMXObjectGroup), but a layer
// draws all its tiles as one quad mesh and makes a sprite for a tile only
// when asked (getTileAt), instead of keeping a sprite batch.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/tilemaps/TMX.h"

namespace engine {

class Sprite;
class Texture2D;

namespace experimental {

class TMXLayer : public Node {
public:
    TMXLayer() = default;
    ~TMXLayer() override;

    // Null (with a log line) without a layer or map description.
    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
    bool initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);

    // The tile number at a tile coordinate, flag bits stripped; 0 outside.
    // flags, when given, receives the tile's flag bits.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;
    // A sprite for the tile, made on first ask and kept as a child; the
    // mesh then leaves the tile out. Null for an empty tile or outside.
    Sprite* getTileAt(const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags_ flags);
    void removeTileAt(const Vec2& tileCoordinate);
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    // Sizes the layer for its map and places its kept sprites again.
    void setupTiles();
    // Gives a sprite the look and place of a tile with that GID (flags included).
    void setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid);

    using Node::removeChild;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& name) { _layerName = name; }
    int getLayerOrientation() const { return _layerOrientation; }
    void setLayerOrientation(int orientation) { _layerOrientation = orientation; }
    const Size& getLayerSize() const { return _layerSize; }
    void setLayerSize(const Size& size) { _layerSize = size; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    TMXTilesetInfo* getTileSet() const { return _tileSet; }
    void setTileSet(TMXTilesetInfo* tileset);
    Value getProperty(const std::string& name) const;
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    Texture2D* getTexture() const { return _texture; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The quads of the last draw (tests).
    const std::vector<V3F_C4B_T2F_Quad>& getTileQuads() const { return _quads; }

private:
    long tileIndex(const Vec2& tileCoordinate) const;
    void setTexture(Texture2D* texture);

    std::string _layerName;
    int _layerOrientation = TMX_ORTHOGONAL;
    Size _layerSize;
    Size _mapTileSize;
    std::vector<uint32_t> _tiles;
    TMXTilesetInfo* _tileSet = nullptr;
    Texture2D* _texture = nullptr;
    ValueMap _properties;
    std::map<long, Sprite*> _kept; // children, by tile index
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

class TMXTiledMap : public Node {
public:
    TMXTiledMap() = default;

    // Null (with a log line) when the map cannot be read.
    static TMXTiledMap* create(const std::string& tmxFile);
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);
    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    TMXLayer* getLayer(const std::string& layerName) const;
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    Value getProperty(const std::string& name) const;
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // The properties of a tile; a null value when the tile has none.
    Value getPropertiesForGID(int gid) const;
    int getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(int orientation) { _mapOrientation = orientation; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }

private:
    bool buildWithMapInfo(TMXMapInfo* mapInfo);

    int _mapOrientation = TMX_ORTHOGONAL;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
};

} // namespace experimental
} // namespace engine
