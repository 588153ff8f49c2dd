/*
 * Implements the map node once for two families, with the map class and its layer class as
 * template parameters. Creation makes a Map, reads the description through TMXMapInfo and lets
 * buildWithMapInfo fill the node with Layer children. The explicit instantiations at the end
 * generate the code for both families, so they must follow the member definitions. Lookups
 * afterwards go through the children and the stored descriptions.
 */
#include "engine/tilemaps/TMXTiledMapCommon.h"

#include <algorithm>

#include "engine/tilemaps/ExperimentalTMX.h"
#include "engine/tilemaps/TMX.h"
#include "engine/tilemaps/TMXTileGeometry.h"

namespace engine {

// Makes the derived Map rather than this base, and calls init through a Map pointer, so an init
// declared in Map itself would be the one used. On success the autorelease pool holds the
// reference, and a caller wanting to keep the map must retain it or give it a parent.
template <class Map, class Layer>
Map* TMXTiledMapCommon<Map, Layer>::create(const std::string& tmxFile) {
    auto* map = new Map();
    if (!map->initWithTMXFile(tmxFile)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

template <class Map, class Layer>
Map* TMXTiledMapCommon<Map, Layer>::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* map = new Map();
    if (!map->initWithXML(tmxString, resourcePath)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

template <class Map, class Layer>
bool TMXTiledMapCommon<Map, Layer>::initWithTMXFile(const std::string& tmxFile) {
    // An empty name is refused before the node is set up or any reading starts.
    if (tmxFile.empty() || !Node::init())
        return false;
    TMXMapInfo* info = TMXMapInfo::create(tmxFile);
    return info && buildWithMapInfo(info);
}

template <class Map, class Layer>
bool TMXTiledMapCommon<Map, Layer>::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    if (!Node::init())
        return false;
    TMXMapInfo* info = TMXMapInfo::createWithXML(tmxString, resourcePath);
    return info && buildWithMapInfo(info);
}

// Expects a non-null description; both init methods check that before calling. It returns true
// even when no layer could be made.
template <class Map, class Layer>
bool TMXTiledMapCommon<Map, Layer>::buildWithMapInfo(TMXMapInfo* info) {
    removeAllChildrenWithCleanup(true);
    _mapSize = info->getMapSize();
    _tileSize = info->getTileSize();
    _mapOrientation = info->getOrientation();
    _objectGroups = info->getObjectGroups();
    _properties = info->getProperties();
    _tileProperties = info->getTileProperties();
    int index = 0;
    Size content;
    for (TMXLayerInfo* layerInfo : info->getLayers()) {
        // The tileset is chosen per layer and may be null, when the map has no tilesets;
        // Layer::create has to cope with that.
        Layer* layer = Layer::create(tmxTilesetForLayer(layerInfo, info), layerInfo, info);
        if (!layer)
            continue;
        // The running index serves as both z-order and tag, so later layers draw over earlier
        // ones.
        addChild(layer, index, index);
        ++index;
        const Size size = layer->getContentSize();
        content.width = std::max(content.width, size.width);
        content.height = std::max(content.height, size.height);
    }
    setContentSize(content);
    return true;
}

// Only children of this family's Layer class are told; other nodes added to the map are left
// alone. Unlike this setter, those for map size and tile size change just the stored value.
template <class Map, class Layer>
void TMXTiledMapCommon<Map, Layer>::setMapOrientation(int orientation) {
    _mapOrientation = orientation;
    for (Node* child : _children)
        if (auto* layer = dynamic_cast<Layer*>(child))
            layer->setLayerOrientation(orientation);
}

template <class Map, class Layer>
Layer* TMXTiledMapCommon<Map, Layer>::getLayer(const std::string& layerName) const {
    for (Node* child : _children)
        if (auto* layer = dynamic_cast<Layer*>(child); layer && layer->getLayerName() == layerName)
            return layer;
    return nullptr;
}

// Object groups are not children, so they are searched in their own list; the first with a
// matching name wins.
template <class Map, class Layer>
TMXObjectGroup* TMXTiledMapCommon<Map, Layer>::getObjectGroup(const std::string& groupName) const {
    for (TMXObjectGroup* group : _objectGroups)
        if (group && group->getGroupName() == groupName)
            return group;
    return nullptr;
}

template <class Map, class Layer>
Value TMXTiledMapCommon<Map, Layer>::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

template <class Map, class Layer>
Value TMXTiledMapCommon<Map, Layer>::getPropertiesForGID(int gid) const {
    auto it = _tileProperties.find(gid);
    return it == _tileProperties.end() ? Value() : it->second;
}

// A new pair of map and layer classes needs its own line here, or its users fail to link.
template class TMXTiledMapCommon<TMXTiledMap, TMXLayer>;
template class TMXTiledMapCommon<experimental::TMXTiledMap, experimental::TMXLayer>;

} // namespace engine
