/*
 * Builds the core map node from a TMX file or string. Both ways in read a TMXMapInfo first and
 * then share buildWithMapInfo, which takes over the map's data and adds one TMXLayer child per
 * layer description. Later lookups search those children, the object groups and the property
 * tables by name or GID, and answer null or a null value when nothing matches.
 */
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/tilemaps/TMX.h"
#include "engine/tilemaps/TMXTileGeometry.h"

namespace engine {

// The GID is matched exactly as given; flip bits are not stripped here.
Value TMXTiledMap::getPropertiesForGID(int gid) const {
    auto found = _tileProperties.find(gid);
    return found == _tileProperties.end() ? Value() : found->second;
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* map = new TMXTiledMap();
    if (!map->initWithTMXFile(tmxFile)) {
        // A map that failed was not yet autoreleased, so it is deleted directly.
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* map = new TMXTiledMap();
    if (!map->initWithXML(tmxString, resourcePath)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    if (tmxFile.empty() || !Node::init())
        return false;
    TMXMapInfo* info = TMXMapInfo::create(tmxFile);
    return info && buildWithMapInfo(info);
}

bool TMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    if (!Node::init())
        return false;
    TMXMapInfo* info = TMXMapInfo::createWithXML(tmxString, resourcePath);
    return info && buildWithMapInfo(info);
}

// Old children go first, so initialising the same node again does not stack a second set of layers
// on the first.
bool TMXTiledMap::buildWithMapInfo(TMXMapInfo* info) {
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
        TMXLayer* layer = TMXLayer::create(tmxTilesetForLayer(layerInfo, info), layerInfo, info);
        // A layer that cannot be made is skipped without using up an index: if the second of three
        // fails, the third gets index 1. The map itself still succeeds.
        if (!layer)
            continue;
        addChild(layer, index, index);
        ++index;
        const Size size = layer->getContentSize();
        // Width and height are maximised separately: layers of 320 by 200 and 100 by 480 give 320
        // by 480.
        content.width = std::max(content.width, size.width);
        content.height = std::max(content.height, size.height);
    }
    setContentSize(content);
    return true;
}

// Children of other classes are passed over, and of two layers with one name the first in child
// order is returned.
TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
    for (Node* child : _children)
        if (auto* layer = dynamic_cast<TMXLayer*>(child); layer && layer->getLayerName() == layerName)
            return layer;
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
    for (TMXObjectGroup* group : _objectGroups)
        if (group && group->getGroupName() == groupName)
            return group;
    return nullptr;
}

Value TMXTiledMap::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

} // namespace engine
