#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "engine/tilemaps/TMX.h"
#include "engine/tilemaps/TMXTileGeometry.h"

namespace engine {

TMXLayer* TMXLayer::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    auto* layer = new TMXLayer();
    if (!layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TMXLayer::~TMXLayer() {
    if (_tileSet)
        _tileSet->release();
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo) {
        log("TMXLayer: a layer needs its layer and map descriptions");
        return false;
    }
    Texture2D* texture = nullptr;
    if (tilesetInfo && !tilesetInfo->_sourceImage.empty()) {
        texture = Director::getInstance()->getTextureCache()->addImage(tilesetInfo->_sourceImage);
        if (!texture)
            log("TMXLayer: tileset image '%s' not loaded", tilesetInfo->_sourceImage.c_str());
    }
    const std::size_t count = layerInfo->_tiles.size();
    if (!SpriteBatchNode::initWithTexture(texture, static_cast<ssize_t>(count > 0 ? count : 1)))
        return false;
    removeAllChildrenWithCleanup(true);
    _kept.clear();
    setTileSet(tilesetInfo);
    _layerName = layerInfo->_name;
    _layerSize = layerInfo->_layerSize;
    _tiles = layerInfo->_tiles;
    _properties = layerInfo->_properties;
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();
    setOpacity(layerInfo->_opacity);
    setVisible(layerInfo->_visible);
    setPosition(layerInfo->_offset.x, -layerInfo->_offset.y);
    setupTiles();
    return true;
}

void TMXLayer::setTileSet(TMXTilesetInfo* tileset) {
    if (tileset == _tileSet)
        return;
    if (tileset)
        tileset->retain();
    if (_tileSet)
        _tileSet->release();
    _tileSet = tileset;
}

void TMXLayer::setupTiles() {
    setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height));
    for (auto& [index, sprite] : _kept) {
        const long width = static_cast<long>(_layerSize.width);
        if (width > 0)
            dressSprite(sprite, _tiles.empty() ? 0 : _tiles[static_cast<std::size_t>(index)],
                        Vec2(static_cast<float>(index % width), static_cast<float>(index / width)));
    }
}

void TMXLayer::releaseMap() { _tiles.clear(); }

bool TMXLayer::setTiles(const std::vector<uint32_t>& tiles) {
    const auto width = static_cast<std::size_t>(_layerSize.width);
    const auto height = static_cast<std::size_t>(_layerSize.height);
    if (tiles.size() != width * height) {
        log("TMXLayer::setTiles: %zu tiles for a layer of %zu x %zu", tiles.size(), width, height);
        return false;
    }
    _tiles = tiles;
    // Kept sprites follow their tile's new GID; those of emptied tiles go.
    std::vector<std::pair<long, Sprite*>> kept(_kept.begin(), _kept.end());
    for (const auto& [index, sprite] : kept) {
        const uint32_t gid = _tiles[static_cast<std::size_t>(index)];
        const Vec2 coordinate(static_cast<float>(static_cast<std::size_t>(index) % width),
                              static_cast<float>(static_cast<std::size_t>(index) / width));
        if ((gid & TMX_FLIPPED_MASK) == 0)
            removeChild(sprite, true);
        else
            dressSprite(sprite, gid, coordinate);
    }
    return true;
}

long TMXLayer::tileIndex(const Vec2& tileCoordinate) const {
    const long width = static_cast<long>(_layerSize.width);
    const long height = static_cast<long>(_layerSize.height);
    // Written so that a NaN coordinate is outside too.
    if (!(tileCoordinate.x >= 0.0f && tileCoordinate.y >= 0.0f && tileCoordinate.x < static_cast<float>(width) &&
          tileCoordinate.y < static_cast<float>(height)))
        return -1;
    const long index = static_cast<long>(tileCoordinate.x) + static_cast<long>(tileCoordinate.y) * width;
    return index < static_cast<long>(_tiles.size()) ? index : -1;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const {
    const long index = tileIndex(tileCoordinate);
    const uint32_t gid = index < 0 ? 0u : _tiles[static_cast<std::size_t>(index)];
    if (flags)
        *flags = gid & TMX_FLIPPED_ALL;
    return gid & TMX_FLIPPED_MASK;
}

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
    return tmxTileCorner(_layerOrientation, _mapTileSize, _layerSize, tileCoordinate);
}

void TMXLayer::dressSprite(Sprite* sprite, uint32_t gid, const Vec2& tileCoordinate) const {
    tmxDressTileSprite(sprite, _tileSet, gid, getPositionAt(tileCoordinate), _mapTileSize);
}

Sprite* TMXLayer::getTileAt(const Vec2& tileCoordinate) {
    const long index = tileIndex(tileCoordinate);
    if (index < 0)
        return nullptr;
    auto kept = _kept.find(index);
    if (kept != _kept.end())
        return kept->second;
    const uint32_t gid = _tiles[static_cast<std::size_t>(index)];
    const uint32_t number = gid & TMX_FLIPPED_MASK;
    // An empty tile, or one whose GID no tileset of the layer has.
    if (number == 0 || !_tileSet || !_tileSet->containsGID(number))
        return nullptr;
    Sprite* sprite = getTexture() ? Sprite::createWithTexture(getTexture(), _tileSet->getRectForGID(number))
                                  : Sprite::create();
    if (!sprite)
        return nullptr;
    dressSprite(sprite, gid, tileCoordinate);
    sprite->setOpacity(getOpacity());
    addChild(sprite, static_cast<int>(index), static_cast<int>(index));
    if (sprite->getParent() != this)
        return nullptr;
    _kept[index] = sprite;
    return sprite;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
    setTileGID(gid, tileCoordinate, static_cast<TMXTileFlags_>(0));
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags_ flags) {
    const long index = tileIndex(tileCoordinate);
    if (index < 0) {
        log("TMXLayer::setTileGID: tile (%g, %g) is outside the layer", tileCoordinate.x, tileCoordinate.y);
        return;
    }
    const uint32_t combined = (gid & TMX_FLIPPED_MASK) | (static_cast<uint32_t>(flags) & TMX_FLIPPED_ALL) |
                              (gid & TMX_FLIPPED_ALL);
    if ((combined & TMX_FLIPPED_MASK) == 0) {
        removeTileAt(tileCoordinate);
        return;
    }
    _tiles[static_cast<std::size_t>(index)] = combined;
    auto kept = _kept.find(index);
    if (kept != _kept.end())
        dressSprite(kept->second, combined, tileCoordinate);
}

void TMXLayer::removeTileAt(const Vec2& tileCoordinate) {
    const long index = tileIndex(tileCoordinate);
    if (index < 0)
        return;
    _tiles[static_cast<std::size_t>(index)] = 0;
    auto kept = _kept.find(index);
    if (kept != _kept.end())
        removeChild(kept->second, true);
}

void TMXLayer::removeChild(Node* child, bool cleanup) {
    for (auto it = _kept.begin(); it != _kept.end(); ++it) {
        if (it->second == child) {
            _kept.erase(it);
            break;
        }
    }
    SpriteBatchNode::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    _kept.clear();
    SpriteBatchNode::removeAllChildrenWithCleanup(cleanup);
}

Value TMXLayer::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

} // namespace engine
