/*
 * Holds the behaviour both layer classes share: the GIDs in _tiles, row by row, and the sprites
 * handed out for single tiles in _kept, under the same index. Tile lookups and changes pass
 * through tileIndex, which decides what lies inside the layer. While draw builds quads from the
 * GIDs on each call, getTileAt makes a sprite for a tile on first request and keeps it. Changes to
 * a GID or to the orientation are passed on to the kept sprites, and removing a child also drops
 * it from _kept.
 */
#include "engine/tilemaps/TMXLayerCommon.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "engine/tilemaps/ExperimentalTMX.h"
#include "engine/tilemaps/TMX.h"
#include "engine/tilemaps/TMXTileGeometry.h"

namespace engine {

// The cache holds the reference to the returned texture, so a caller that stores it must retain
// it. A tileset without an image gives null with no log line.
Texture2D* tmxLoadTilesetTexture(TMXTilesetInfo* tileset) {
    if (!tileset || tileset->_sourceImage.empty())
        return nullptr;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(tileset->_sourceImage);
    if (!texture)
        log("TMXLayer: tileset image '%s' not loaded", tileset->_sourceImage.c_str());
    return texture;
}

template <class Layer, class NodeBase>
Layer* TMXLayerCommon<Layer, NodeBase>::create(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo,
                                               TMXMapInfo* mapInfo) {
    auto* layer = new Layer();
    // Nobody else holds the new layer yet, so a failed init deletes it directly.
    if (!layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

template <class Layer, class NodeBase>
TMXLayerCommon<Layer, NodeBase>::~TMXLayerCommon() {
    if (_tileSet)
        _tileSet->release();
}

template <class Layer, class NodeBase>
bool TMXLayerCommon<Layer, NodeBase>::initWithTilesetInfo(TMXTilesetInfo* tilesetInfo, TMXLayerInfo* layerInfo,
                                                          TMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo) {
        log("TMXLayer: a layer needs its layer and map descriptions");
        return false;
    }
    // A missing texture does not end the setup here; initLayerNode decides whether the layer can
    // do without one.
    if (!initLayerNode(tmxLoadTilesetTexture(tilesetInfo), layerInfo->_tiles.size()))
        return false;
    // Empties _kept along with the children, so no sprite stays filed under an index of an earlier
    // layer size.
    removeAllChildrenWithCleanup(true);
    setTileSet(tilesetInfo);
    _layerName = layerInfo->_name;
    _layerSize = layerInfo->_layerSize;
    _tiles = layerInfo->_tiles;
    _properties = layerInfo->_properties;
    _mapTileSize = mapInfo->getTileSize();
    _layerOrientation = mapInfo->getOrientation();
    this->setOpacity(layerInfo->_opacity);
    this->setVisible(layerInfo->_visible);
    // Layer offsets count downwards and node positions upwards: an offset of (8, 16) places the
    // layer at (8, -16).
    this->setPosition(layerInfo->_offset.x, -layerInfo->_offset.y);
    // Comes last because it works from the sizes, orientation and GIDs set above.
    setupTiles();
    return true;
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::setTileSet(TMXTilesetInfo* tileset) {
    assignRetained(_tileSet, tileset);
}

template <class Layer, class NodeBase>
long TMXLayerCommon<Layer, NodeBase>::tileIndex(const Vec2& tileCoordinate) const {
    const long width = static_cast<long>(_layerSize.width);
    const long height = static_cast<long>(_layerSize.height);
    // Written so that a NaN coordinate is outside too.
    if (!(tileCoordinate.x >= 0.0f && tileCoordinate.y >= 0.0f && tileCoordinate.x < static_cast<float>(width) &&
          tileCoordinate.y < static_cast<float>(height)))
        return -1;
    // The range test comes before the casts, so -0.5 is outside instead of being cut to 0. With a
    // width of 10, (3.7, 2) gives 3 + 2 * 10 = 23.
    const long index = static_cast<long>(tileCoordinate.x) + static_cast<long>(tileCoordinate.y) * width;
    // _tiles can be shorter than the layer, for example after releaseMap.
    return index < static_cast<long>(_tiles.size()) ? index : -1;
}

template <class Layer, class NodeBase>
uint32_t TMXLayerCommon<Layer, NodeBase>::getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags) const {
    // Outside the layer both the GID and the flags come out as 0, just as for an empty tile.
    const long index = tileIndex(tileCoordinate);
    const uint32_t gid = index < 0 ? 0u : _tiles[static_cast<std::size_t>(index)];
    if (flags)
        *flags = gid & TMX_FLIPPED_ALL;
    return gid & TMX_FLIPPED_MASK;
}

template <class Layer, class NodeBase>
Vec2 TMXLayerCommon<Layer, NodeBase>::getPositionAt(const Vec2& tileCoordinate) const {
    return tmxTileCorner(_layerOrientation, _mapTileSize, _layerSize, tileCoordinate);
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::dressSprite(Sprite* sprite, uint32_t gid, const Vec2& tileCoordinate) const {
    tmxDressTileSprite(sprite, _tileSet, gid, getPositionAt(tileCoordinate), _mapTileSize);
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::setupTiles() {
    // Plain columns times rows, whatever the orientation: 20 x 10 tiles of 32 x 32 give 640 x 320.
    this->setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height));
    placeKeptSprites();
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::setLayerOrientation(int orientation) {
    // Only kept sprites need moving now; draw uses the new orientation when it next builds the
    // quads.
    _layerOrientation = orientation;
    placeKeptSprites();
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::placeKeptSprites() {
    const long width = static_cast<long>(_layerSize.width);
    // The index is divided by the width below, so a zero width must stop here.
    if (width <= 0)
        return;
    // An index past the end of _tiles is redressed with GID 0.
    for (auto& [index, sprite] : _kept)
        redressKeptSprite(sprite, Vec2(static_cast<float>(index % width), static_cast<float>(index / width)),
                          static_cast<std::size_t>(index) < _tiles.size() ? _tiles[static_cast<std::size_t>(index)]
                                                                          : 0);
}

template <class Layer, class NodeBase>
Sprite* TMXLayerCommon<Layer, NodeBase>::getTileAt(const Vec2& tileCoordinate) {
    const long index = tileIndex(tileCoordinate);
    if (index < 0)
        return nullptr;
    // Asking again for the same tile gives the same sprite, with whatever the caller changed on
    // it.
    auto kept = _kept.find(index);
    if (kept != _kept.end())
        return kept->second;
    const uint32_t gid = _tiles[static_cast<std::size_t>(index)];
    const uint32_t number = gid & TMX_FLIPPED_MASK;
    // An empty tile, or one whose GID no tileset of the layer has.
    if (number == 0 || !_tileSet || !_tileSet->containsGID(number))
        return nullptr;
    Texture2D* texture = layerTexture();
    Sprite* sprite = texture ? Sprite::createWithTexture(texture, _tileSet->getRectForGID(number)) : Sprite::create();
    if (!sprite)
        return nullptr;
    dressSprite(sprite, gid, tileCoordinate);
    sprite->setOpacity(this->getOpacity());
    // The index serves as both z-order and tag, so later tiles lie over earlier ones.
    this->addChild(sprite, static_cast<int>(index), static_cast<int>(index));
    // Kept only once it really is a child: _kept takes no reference here and relies on the
    // parent's.
    if (sprite->getParent() != this)
        return nullptr;
    _kept[index] = sprite;
    return sprite;
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
    setTileGID(gid, tileCoordinate, static_cast<TMXTileFlags_>(0));
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags_ flags) {
    const long index = tileIndex(tileCoordinate);
    if (index < 0) {
        log("TMXLayer::setTileGID: tile (%g, %g) is outside the layer", tileCoordinate.x, tileCoordinate.y);
        return;
    }
    // Flags from both arguments are joined, so passing 0 as flags does not clear those already in
    // gid.
    const uint32_t combined =
        (gid & TMX_FLIPPED_MASK) | (static_cast<uint32_t>(flags) & TMX_FLIPPED_ALL) | (gid & TMX_FLIPPED_ALL);
    // A number of 0 means an empty tile even when flags are set.
    if ((combined & TMX_FLIPPED_MASK) == 0) {
        removeTileAt(tileCoordinate);
        return;
    }
    _tiles[static_cast<std::size_t>(index)] = combined;
    auto kept = _kept.find(index);
    if (kept != _kept.end())
        redressKeptSprite(kept->second, tileCoordinate, combined);
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::removeTileAt(const Vec2& tileCoordinate) {
    const long index = tileIndex(tileCoordinate);
    if (index < 0)
        return;
    // Cleared as well as removing the sprite, otherwise getTileAt would make the tile's sprite
    // again.
    _tiles[static_cast<std::size_t>(index)] = 0;
    auto kept = _kept.find(index);
    if (kept != _kept.end())
        removeChild(kept->second, true);
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::removeChild(Node* child, bool cleanup) {
    // Searches by pointer, as _kept is keyed by tile index. The entry goes before the base class
    // drops the child, which may free it. The GID stays, so getTileAt can make a new sprite later.
    for (auto it = _kept.begin(); it != _kept.end(); ++it) {
        if (it->second == child) {
            _kept.erase(it);
            break;
        }
    }
    NodeBase::removeChild(child, cleanup);
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::removeAllChildrenWithCleanup(bool cleanup) {
    // The GIDs are left alone; only the sprite pointers, about to go stale, are forgotten.
    _kept.clear();
    NodeBase::removeAllChildrenWithCleanup(cleanup);
}

template <class Layer, class NodeBase>
Value TMXLayerCommon<Layer, NodeBase>::getProperty(const std::string& name) const {
    // An unknown name gives a default Value, not an error.
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

template <class Layer, class NodeBase>
void TMXLayerCommon<Layer, NodeBase>::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    NodeBase::draw(renderer, transform, flags);
    if (!renderer)
        return;
    Texture2D* texture = layerTexture();
    tmxBuildTileQuads(_quads, _tiles, _kept, _tileSet, texture, _layerOrientation, _mapTileSize, _layerSize,
                      Color4B(this->getDisplayedColor(), this->getDisplayedOpacity()));
    if (_quads.empty())
        return;
    GLProgramState* state = this->programStateOrDefault(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state)
        return;
    // The command points into _quads and is itself passed by address; both are members, so they
    // still exist after draw returns.
    _quadCommand.init(this->_globalZOrder, texture->getName(), state, layerBlendFunc(), _quads.data(),
                      static_cast<ssize_t>(_quads.size()), transform, flags);
    renderer->addCommand(&_quadCommand);
}

// The template bodies are in this source file, so a further layer class needs its own line here to
// link.
template class TMXLayerCommon<TMXLayer, SpriteBatchNode>;
template class TMXLayerCommon<experimental::TMXLayer, Node>;

} // namespace engine
