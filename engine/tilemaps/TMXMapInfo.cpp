/*
 * Builds the map description from a map file or from XML text, and answers lookups on its tilesets
 * and object groups. Both init methods set the resource folder and then end in parseXMLString,
 * where parseTMX fills a plain document and takeDocument copies that into reference-counted
 * descriptions. The folder must be in place before parsing, because relative external tilesets are
 * looked up in it and relative image paths are prefixed with it. A failed parse is logged and
 * reported as false, which the create functions turn into null.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/tilemaps/TMX.h"

namespace engine {

// ---- tileset ------------------------------------------------------------------------------

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
    Rect rect;
    rect.size = _tileSize;
    gid &= TMX_FLIPPED_MASK;
    // Below the first GID the unsigned subtraction would wrap to a huge index, so such a GID gets
    // a tile-sized rectangle with its origin left at the default.
    if (gid < _firstGid || _tileSize.width <= 0.0f)
        return rect;
    const uint32_t index = gid - _firstGid;
    // The last column has no spacing after it, so one spacing is added before dividing: an image
    // 68 wide with margin 1, spacing 2 and tiles 32 wide gives 68 / 34 = 2 columns. In a set
    // starting at 1, GID 4 is index 3, so column 1, row 1 and x = 34 + 1 = 35. The minimum of 1
    // keeps the modulo and the division from dividing by zero when the image width is unknown.
    const float columnsSpan = _imageSize.width - _margin * 2.0f + _spacing;
    const auto columns = static_cast<uint32_t>(std::max(1.0f, columnsSpan / (_tileSize.width + _spacing)));
    rect.origin.x = static_cast<float>(index % columns) * (_tileSize.width + _spacing) + _margin;
    rect.origin.y = static_cast<float>(index / columns) * (_tileSize.height + _spacing) + _margin;
    return rect;
}

bool TMXTilesetInfo::containsGID(uint32_t gid) const {
    gid &= TMX_FLIPPED_MASK;
    if (gid == 0 || gid < _firstGid)
        return false;
    if (_imageSize.width <= 0.0f || _imageSize.height <= 0.0f || _tileSize.width <= 0.0f || _tileSize.height <= 0.0f)
        return true;
    const auto columns =
        static_cast<uint64_t>((_imageSize.width - _margin * 2.0f + _spacing) / (_tileSize.width + _spacing));
    const auto rows =
        static_cast<uint64_t>((_imageSize.height - _margin * 2.0f + _spacing) / (_tileSize.height + _spacing));
    // The casts drop a partial column or row at the image's edge, and the product is taken in 64
    // bits so that it does not wrap as a 32-bit one could.
    return static_cast<uint64_t>(gid - _firstGid) < columns * rows;
}

// ---- object group -------------------------------------------------------------------------

Value TMXObjectGroup::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    for (const Value& object : _objects) {
        if (object.getType() != Value::Type::MAP)
            continue;
        const ValueMap& entry = object.asValueMap();
        auto it = entry.find("name");
        if (it != entry.end() && it->second.asString() == name)
            return entry;
    }
    return ValueMap();
}

// ---- map description ----------------------------------------------------------------------

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile) {
    auto* info = new TMXMapInfo();
    if (!info->initWithTMXFile(tmxFile)) {
        // Nothing else holds the object yet, so it is deleted directly.
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* info = new TMXMapInfo();
    if (!info->initWithXML(tmxString, resourcePath)) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
    clear();
    _TMXFileName = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    const std::size_t slash = _TMXFileName.rfind('/');
    _resources = slash == std::string::npos ? "" : _TMXFileName.substr(0, slash + 1);
    return parseXMLFile(_TMXFileName);
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    clear();
    _resources = resourcePath;
    if (!_resources.empty() && _resources.back() != '/')
        _resources += '/';
    return parseXMLString(tmxString);
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(xmlFilename);
    if (path.empty() || !files->isFileExist(path)) {
        log("TMXMapInfo: map file '%s' not found", xmlFilename.c_str());
        return false;
    }
    return parseXMLString(files->getStringFromFile(path));
}

bool TMXMapInfo::parseXMLString(const std::string& xmlString) {
    FileUtils* files = FileUtils::getInstance();
    const std::string folder = _resources;
    auto loadTileset = [files, folder](const std::string& source, std::string& text) {
        const std::string path = files->isAbsolutePath(source) ? source : folder + source;
        if (!files->isFileExist(path))
            return false;
        text = files->getStringFromFile(path);
        return true;
    };
    // Parsing goes into a local document, so a refused map does not leave a half-filled
    // description behind.
    TMXDocument document;
    std::string error;
    if (!parseTMX(xmlString, loadTileset, document, error)) {
        log("TMXMapInfo: map refused: %s", error.c_str());
        return false;
    }
    return takeDocument(document);
}

// Leaves the resource folder and the file name alone, since takeDocument calls this after the init
// methods have set them.
void TMXMapInfo::clear() {
    _layers.clear();
    _tilesets.clear();
    _objectGroups.clear();
    _properties.clear();
    _tileProperties.clear();
    _layerAttribs = 0;
}

bool TMXMapInfo::takeDocument(const TMXDocument& document) {
    clear();
    _orientation = document.orientation;
    _mapSize = Size(static_cast<float>(document.width), static_cast<float>(document.height));
    _tileSize = Size(document.tileWidth, document.tileHeight);
    _properties = document.properties;
    _tileProperties = document.tileProperties;
    for (const TMXParsedTileset& parsed : document.tilesets) {
        auto* tileset = new TMXTilesetInfo();
        tileset->_name = parsed.name;
        tileset->_firstGid = parsed.firstGid;
        tileset->_tileSize = Size(parsed.tileWidth, parsed.tileHeight);
        tileset->_spacing = parsed.spacing;
        tileset->_margin = parsed.margin;
        tileset->_tileOffset = Vec2(parsed.offsetX, parsed.offsetY);
        // With the map in maps/ and an external tileset in sets/, the parser has already turned
        // tiles.png into sets/tiles.png, and this makes it maps/sets/tiles.png. An empty name
        // stays empty instead of becoming the bare folder.
        tileset->_sourceImage =
            parsed.image.empty() || parsed.image[0] == '/' ? parsed.image : _resources + parsed.image;
        tileset->_imageSize = Size(parsed.imageWidth, parsed.imageHeight);
        _tilesets.pushBack(tileset);
        // The list keeps its own reference, so the one from new is given up here.
        tileset->release();
    }
    for (const TMXParsedLayer& parsed : document.layers) {
        auto* layer = new TMXLayerInfo();
        layer->_name = parsed.name;
        layer->_layerSize = Size(static_cast<float>(parsed.width), static_cast<float>(parsed.height));
        layer->_tiles = parsed.tiles;
        layer->_visible = parsed.visible;
        // Clamped first so that the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
        layer->_opacity = static_cast<unsigned char>(std::lround(std::min(1.0f, std::max(0.0f, parsed.opacity)) * 255));
        layer->_offset = Vec2(parsed.offsetX, parsed.offsetY);
        layer->_properties = parsed.properties;
        // Gathered over the layers, so a map that mixes CSV and base64 layers carries the flags of
        // both; clear() resets it first.
        _layerAttribs |= parsed.attribs;
        _layers.pushBack(layer);
        layer->release();
    }
    for (const TMXParsedGroup& parsed : document.groups) {
        auto* group = new TMXObjectGroup();
        group->setGroupName(parsed.name);
        group->setPositionOffset(Vec2(parsed.offsetX, parsed.offsetY));
        group->setProperties(parsed.properties);
        group->setObjects(parsed.objects);
        _objectGroups.pushBack(group);
        group->release();
    }
    return true;
}

} // namespace engine
