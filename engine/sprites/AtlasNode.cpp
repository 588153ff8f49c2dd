/*
 * Sets up a node that cuts its texture into equal tiles, working out the number of tiles per row
 * and column whenever the texture is set.
 */
#include "engine/sprites/AtlasNode.h"

#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

AtlasNode::~AtlasNode() {
    if (_texture)
        _texture->release();
}

AtlasNode* AtlasNode::create() {
    auto* node = new AtlasNode();
    node->init();
    node->autorelease();
    return node;
}

AtlasNode* AtlasNode::create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    auto* node = new AtlasNode();
    if (!node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        // Deleted directly because it has not been given to autorelease yet; the destructor copes
        // with a texture that was never set.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(tile);
    return texture && initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    // Sizes of zero or less are refused, as setTexture divides by them.
    if (!Node::init() || tileWidth <= 0 || tileHeight <= 0)
        return false;
    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _capacity = itemsToRender;
    // Must follow the item sizes, because setTexture computes the grid from them.
    setTexture(texture);
    return true;
}

void AtlasNode::setTexture(Texture2D* texture) {
    assignRetained(_texture, texture);
    // The grid of items follows the texture.
    if (_texture && _itemWidth > 0 && _itemHeight > 0) {
        // Whole tiles only: a texture 130 pixels wide with 32-pixel tiles gives 4 per row, and the
        // last 2 pixels are unused.
        _itemsPerRow = _texture->getPixelsWide() / _itemWidth;
        _itemsPerColumn = _texture->getPixelsHigh() / _itemHeight;
    } else {
        _itemsPerRow = _itemsPerColumn = 0;
    }
}

} // namespace engine
