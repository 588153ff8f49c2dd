#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// A node showing a rectangle of a texture. Its content size is the frame's
// untrimmed size; a sprite in a batch node keeps its place in the batch's
// atlas order (atlas index).
class Sprite : public Node, public BlendProtocol {
public:
    static constexpr ssize_t INDEX_NOT_INITIALIZED = -1;

    Sprite() { setDrawData(&_texture, &_quad + 1); }
    ~Sprite() override;

    static Sprite* create();
    // Null when the file cannot be loaded as a texture.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    // The frame of that name in the sprite-frame cache; null when there is none.
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* spriteFrame);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);

    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void setVertexRect(const Rect& rect) { _rect = rect; }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    void setSpriteFrame(SpriteFrame* spriteFrame);
    void setSpriteFrame(const std::string& spriteFrameName);
    // A new frame made from the sprite's texture and rect, like the engine's.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // The frame at frameIndex of the named animation in the animation cache.
    void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

    bool isFlippedX() const { return _flippedX; }
    void setFlippedX(bool flippedX) { _flippedX = flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setFlippedY(bool flippedY) { _flippedY = flippedY; }
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }

    ssize_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(ssize_t atlasIndex) { _atlasIndex = atlasIndex; }
    SpriteBatchNode* getBatchNode() const { return _batchNode; }
    void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void removeAllChildrenWithCleanup(bool cleanup) override;
    std::string getDescription() const override;

    // Queues the sprite's quad (SpriteDraw.cpp).
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The quad in the sprite's own space, as the last draw made it.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    void updateQuad();

private:
    // What the quad is built from. A draw builds it again only when this
    // changed: most frames only move the sprite, which the transform does.
    struct QuadSource {
        float rect[4] = {};
        float offset[2] = {};
        int texturePixels[2] = {-1, -1}; // never a texture's: the first draw builds the quad
        unsigned char color[4] = {};
        bool rotated = false, flippedX = false, flippedY = false, opacityModifyRGB = false;
    };
    QuadSource quadSource() const;
    // Whether quadSource() now differs from the one the quad was built from.
    bool quadSourceChanged() const;

    // First what every draw reads.
    Texture2D* _texture = nullptr;
    Rect _rect;
    Vec2 _offsetPosition;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _rectRotated = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _insideBounds = true;
    unsigned int _visibilityStamp = 0; // the renderer's view stamp _insideBounds was found with
    QuadSource _quadSource;
    V3F_C4B_T2F_Quad _quad;

    Vec2 _unflippedOffsetPositionFromCenter;
    bool _dirty = false;
    ssize_t _atlasIndex = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* _batchNode = nullptr; // the batch holds the sprite, not the other way
    TextureAtlas* _textureAtlas = nullptr;
    SpriteFrame* _spriteFrame = nullptr;
};

} // namespace engine
