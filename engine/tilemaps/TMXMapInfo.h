#pragma once

// A parsed TMX map: the map description (TMXMapInfo) with its layer and
// tileset descriptions and object groups, which the map and layer nodes of
// both families are built from.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "engine/tilemaps/TMXParser.h"

namespace engine {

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

} // namespace engine
