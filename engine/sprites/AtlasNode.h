#pragma once

#include <cstddef>
#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;
class TextureAtlas;

// A node drawing items of a grid of equal tiles cut from one texture.
class AtlasNode : public Node, public BlendProtocol {
public:
    AtlasNode() = default;
    ~AtlasNode() override;

    static AtlasNode* create();
    // Null when the tile image cannot be loaded.
    static AtlasNode* create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);

    bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    virtual void updateAtlasValues() {}

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
    // Only the first getQuadsToDraw() of the node's quads are drawn.
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(ssize_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getCapacity() const { return _capacity; }

protected:
    // How many of the node's count quads a draw shows.
    std::size_t quadsShown(std::size_t count) const {
        if (_quadsToDraw <= 0)
            return 0;
        return static_cast<std::size_t>(_quadsToDraw) < count ? static_cast<std::size_t>(_quadsToDraw) : count;
    }

    int _itemWidth = 0;
    int _itemHeight = 0;
    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _capacity = 0;
    ssize_t _quadsToDraw = 0;
    Texture2D* _texture = nullptr;
    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace engine
