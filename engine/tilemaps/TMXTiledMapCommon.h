#pragma once

// What the core map node and the experimental one share: reading the map,
// one layer child per layer description, and the map's own descriptions.
// They differ only in the layer class they make.

#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/tilemaps/TMXMapInfo.h"

namespace engine {

// Map: the family's own class; Layer: the layer class it makes.
template <class Map, class Layer>
class TMXTiledMapCommon : public Node {
public:
    // Null (with a log line) when the map cannot be read.
    static Map* create(const std::string& tmxFile);
    static Map* createWithXML(const std::string& tmxString, const std::string& resourcePath);
    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

    // Null when no layer has that name.
    Layer* getLayer(const std::string& layerName) const;
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
    Vector<TMXObjectGroup*>& getObjectGroups() { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    Value getProperty(const std::string& name) const;
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // The properties of a tile (a map); a null value when it has none.
    Value getPropertiesForGID(int gid) const;
    int getMapOrientation() const { return _mapOrientation; }
    // The layers take the orientation too: their tiles are laid out anew.
    void setMapOrientation(int orientation);
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }

protected:
    TMXTiledMapCommon() = default;

    int _mapOrientation = TMX_ORTHOGONAL;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;

private:
    bool buildWithMapInfo(TMXMapInfo* mapInfo);
};

} // namespace engine
