#pragma once

// TMX tile maps: the parsed map description (TMXMapInfo with its layer and
// tileset descriptions and object groups), the map node (TMXTiledMap) and
// its layers (TMXLayer), which keep the GIDs and give a sprite per tile on
// demand.

#include <map>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/tilemaps/TMXParser.h"

namespace engine {

class Sprite;

enum TMXTileFlags_ : uint32_t {
    kTMXTileHorizontalFlag = TMX_FLIPPED_HORIZONTALLY,
    kTMXTileVerticalFlag = TMX_FLIPPED_VERTICALLY,
    kTMXTileDiagonalFlag = TMX_FLIPPED_DIAGONALLY,
    kTMXFlipedAll = TMX_FLIPPED_ALL,
    kTMXFlippedMask = TMX_FLIPPED_MASK,
};

class TMXTilesetInfo : public Ref {
public:
    TMXTilesetInfo() = default;
    // Where the tile of a GID (flags ignored) lies in the tileset image.
    Rect getRectForGID(uint32_t gid) const;
    // Whether the GID (flags ignored) names a tile of this set; past the
    // image's last tile it does not (any GID from firstGid on when the
    // image size is unknown).
    bool containsGID(uint32_t gid) const;

    std::string _name;
    uint32_t _firstGid = 0;
    Size _tileSize;
    float _spacing = 0.0f;
    float _margin = 0.0f;
    Vec2 _tileOffset;
    std::string _sourceImage; // full path
    Size _imageSize;
};

class TMXLayerInfo : public Ref {
public:
    TMXLayerInfo() = default;
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    std::string _name;
    Size _layerSize;
    std::vector<uint32_t> _tiles;
    bool _visible = true;
    unsigned char _opacity = 255;
    Vec2 _offset;
    ValueMap _properties;
};

class TMXObjectGroup : public Ref {
public:
    TMXObjectGroup() = default;
    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& name) { _groupName = name; }
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
    // Null value when there is no such property.
    Value getProperty(const std::string& name) const;
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // The first object of that name; empty when there is none.
    ValueMap getObject(const std::string& name) const;
    const ValueVector& getObjects() const { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }

private:
    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

class TMXMapInfo : public Ref {
public:
    TMXMapInfo() = default;

    // Null (with a log line) when the file is missing or not a map this reader takes.
    static TMXMapInfo* create(const std::string& tmxFile);
    // resourcePath: the folder that file names in the text are relative to.
    static TMXMapInfo* createWithXML(const std::string& tmxString, const std::string& resourcePath);
    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);
    bool parseXMLFile(const std::string& xmlFilename);
    bool parseXMLString(const std::string& xmlString);

    int getOrientation() const { return _orientation; }
    void setOrientation(int orientation) { _orientation = orientation; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }
    Vector<TMXLayerInfo*>& getLayers() { return _layers; }
    void setLayers(const Vector<TMXLayerInfo*>& layers) { _layers = layers; }
    Vector<TMXTilesetInfo*>& getTilesets() { return _tilesets; }
    void setTilesets(const Vector<TMXTilesetInfo*>& tilesets) { _tilesets = tilesets; }
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    int getParentElement() const { return _parentElement; }
    void setParentElement(int element) { _parentElement = element; }
    int getParentGID() const { return _parentGID; }
    void setParentGID(int gid) { _parentGID = gid; }
    int getLayerAttribs() const { return _layerAttribs; }
    void setLayerAttribs(int attribs) { _layerAttribs = attribs; }
    bool isStoringCharacters() const { return _storingCharacters; }
    void setStoringCharacters(bool storing) { _storingCharacters = storing; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    void setTileProperties(const ValueMapIntKey& properties) { _tileProperties = properties; }
    const std::string& getCurrentString() const { return _currentString; }
    void setCurrentString(const std::string& text) { _currentString = text; }
    const std::string& getTMXFileName() const { return _TMXFileName; }
    void setTMXFileName(const std::string& fileName) { _TMXFileName = fileName; }
    const std::string& getResourcePath() const { return _resources; }

private:
    void clear();
    bool takeDocument(const TMXDocument& document);

    int _orientation = TMX_ORTHOGONAL;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    int _parentElement = 0;
    int _parentGID = 0;
    int _layerAttribs = 0;
    bool _storingCharacters = false;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
    std::string _currentString;
    std::string _TMXFileName;
    std::string _resources; // ends in "/" unless empty
};

// One layer of a map: its GIDs, drawn from one tileset's texture.
class TMXLayer : public SpriteBatchNode {
public:
    TMXLayer() = default;
    ~TMXLayer() override;

    static TMXLayer* create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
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

    // A kept tile sprite removed by anyone is forgotten.
    using SpriteBatchNode::removeChild;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Drops the GIDs; the kept sprites stay.
    void releaseMap();
    // Sizes the layer for its map and places its kept sprites.
    void setupTiles();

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
    const std::vector<uint32_t>& getTiles() const { return _tiles; }
    // Replaces every GID (row by row from the top left); false, nothing
    // changed, unless there is exactly one per tile of the layer.
    bool setTiles(const std::vector<uint32_t>& tiles);

    // The tiles without a kept sprite, from the tileset texture, in one
    // command; kept sprites draw themselves as children.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The quads of the last draw (tests).
    const std::vector<V3F_C4B_T2F_Quad>& getTileQuads() const { return _quads; }

private:
    void buildQuads();

    // Index of a tile coordinate in the GIDs, or -1 outside the layer.
    long tileIndex(const Vec2& tileCoordinate) const;
    void dressSprite(Sprite* sprite, uint32_t gid, const Vec2& tileCoordinate) const;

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

class TMXTiledMap : public Node {
public:
    TMXTiledMap() = default;

    // Null (with a log line) when the map cannot be read.
    static TMXTiledMap* create(const std::string& tmxFile);
    static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);
    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    // Null when no layer has that name.
    TMXLayer* getLayer(const std::string& layerName) const;
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    Value getProperty(const std::string& name) const;
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    // The properties of a tile (a map); a null value when it has none.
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

} // namespace engine
