#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"

namespace engine {

class Sprite;
class Texture2D;
class TextureAtlas;

// A node whose sprite descendants share one texture and are kept in atlas
// order (their atlas index); the atlas grows past its capacity by a third.
class SpriteBatchNode : public Node, public BlendProtocol {
public:
    static constexpr ssize_t DEFAULT_CAPACITY = 29;

    SpriteBatchNode() = default;
    ~SpriteBatchNode() override;

    static SpriteBatchNode* create();
    // Null when the image cannot be loaded.
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);

    bool initWithTexture(Texture2D* texture, ssize_t capacity);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChildAtIndex(ssize_t index, bool doCleanup);

    // Adds at the end of the atlas order.
    void appendChild(Sprite* sprite);
    // Adds a child that takes no quad; returns the batch node.
    SpriteBatchNode* addSpriteWithoutQuad(Sprite* child, int z, int tag);
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    void removeSpriteFromAtlas(Sprite* sprite);
    // Renumbers parent and its descendants from index; returns the next free index.
    ssize_t rebuildIndexInOrder(Sprite* parent, ssize_t index);
    ssize_t highestAtlasIndexInChild(Sprite* sprite);
    ssize_t lowestAtlasIndexInChild(Sprite* sprite);
    // The atlas index a sprite would take as a child of its parent with z order z.
    ssize_t atlasIndexForChild(Sprite* sprite, int z);
    void increaseAtlasCapacity();
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }
    bool isReorderChildDirty() const { return _reorderChildDirty; }

    ssize_t getCapacity() const { return _capacity; }
    // Sprites in atlas order.
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

private:
    void insertDescendant(Sprite* sprite, ssize_t index);
    void renumberFrom(std::size_t position);

    Texture2D* _texture = nullptr;
    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    ssize_t _capacity = DEFAULT_CAPACITY;
    bool _reorderChildDirty = false;
    std::vector<Sprite*> _descendants; // not retained: each is also a child or descendant
};

} // namespace engine
