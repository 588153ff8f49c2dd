#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "engine/tilemaps/ExperimentalTMX.h"
#include "engine/tilemaps/TMXTileGeometry.h"

namespace engine {
namespace experimental {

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
    setTileSet(nullptr);
    setTexture(nullptr);
}

bool TMXLayer::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo) {
        log("TMXLayer: a layer needs its layer and map descriptions");
        return false;
    }
    if (!Node::init())
        return false;
    Texture2D* texture = nullptr;
    if (tilesetInfo && !tilesetInfo->_sourceImage.empty()) {
        texture = Director::getInstance()->getTextureCache()->addImage(tilesetInfo->_sourceImage);
        if (!texture)
            log("TMXLayer: tileset image '%s' not loaded", tilesetInfo->_sourceImage.c_str());
    }
    removeAllChildrenWithCleanup(true);
    setTexture(texture);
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

void TMXLayer::setTexture(Texture2D* texture) {
    if (texture == _texture)
        return;
    if (texture)
        texture->retain();
    if (_texture)
        _texture->release();
    _texture = texture;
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

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
    return tmxTileCorner(_layerOrientation, _mapTileSize, _layerSize, tileCoordinate);
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const {
    const long index = tileIndex(tileCoordinate);
    const uint32_t gid = index < 0 ? 0u : _tiles[static_cast<std::size_t>(index)];
    if (flags)
        *flags = gid & TMX_FLIPPED_ALL;
    return gid & TMX_FLIPPED_MASK;
}

void TMXLayer::setupTiles() {
    setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height));
    const long width = static_cast<long>(_layerSize.width);
    if (width <= 0)
        return;
    for (auto& [index, sprite] : _kept)
        setupTileSprite(sprite, Vec2(static_cast<float>(index % width), static_cast<float>(index / width)),
                        static_cast<std::size_t>(index) < _tiles.size() ? _tiles[static_cast<std::size_t>(index)] : 0);
}

void TMXLayer::setupTileSprite(Sprite* sprite, const Vec2& tileCoordinate, uint32_t gid) {
    if (!sprite)
        return;
    tmxDressTileSprite(sprite, _tileSet, gid, getPositionAt(tileCoordinate), _mapTileSize);
    sprite->setOpacity(getOpacity());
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
    if (number == 0 || !_tileSet || !_tileSet->containsGID(number))
        return nullptr;
    Sprite* sprite =
        _texture ? Sprite::createWithTexture(_texture, _tileSet->getRectForGID(number)) : Sprite::create();
    if (!sprite)
        return nullptr;
    setupTileSprite(sprite, tileCoordinate, gid);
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
        setupTileSprite(kept->second, tileCoordinate, combined);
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
    Node::removeChild(child, cleanup);
}

void TMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    _kept.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

Value TMXLayer::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (!renderer)
        return;
    tmxBuildTileQuads(_quads, _tiles, _kept, _tileSet, _texture, _layerOrientation, _mapTileSize, _layerSize,
                      Color4B(getDisplayedColor(), getDisplayedOpacity()));
    if (_quads.empty())
        return;
    GLProgramState* state = programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    const BlendFunc blend =
        _texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _quadCommand.init(_globalZOrder, _texture->getName(), state, blend, _quads.data(),
                      static_cast<ssize_t>(_quads.size()), transform, flags);
    renderer->addCommand(&_quadCommand);
}

} // namespace experimental
} // namespace engine
