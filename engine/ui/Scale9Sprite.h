#pragma once
// A node that draws one image stretched in nine slices around cap insets:
// the corners keep their size, the edges stretch along one axis and the
// centre along both. With scale-9 off the whole image is one stretched
// sprite. The slices are ordinary sprites kept as protected children, so
// the renderer draws them like any other sprite.

#include <string>
#include <vector>

#include "engine/2d/ProtectedNode.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Types.h"

namespace engine {

class Sprite;
class SpriteFrame;

namespace ui {

class Scale9Sprite : public ProtectedNode, public BlendProtocol {
public:
    enum class State { NORMAL, GRAY };

    // One drawn piece: the part of the texture it shows (texture points,
    // y down, as a sprite's texture rect) and where it lies in the node.
    struct Slice {
        Rect textureRect;
        Rect placed;
    };

    Scale9Sprite();
    ~Scale9Sprite() override;

    static Scale9Sprite* create();
    // Null when the file, frame or sprite gives no image.
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
              const Rect& capInsets);
    // An empty rect means the whole texture.
    bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    bool initWithFile(const Rect& capInsets, const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    bool initWithSpriteFrameName(const std::string& name);
    // Takes the sprite's texture and the given part of it; false without a sprite or texture.
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                          const Rect& capInsets);

    // A new nine-slice sprite of the same image with other cap insets.
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;
    void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);
    Sprite* getSprite() const { return _sprite; }
    bool hasImage() const { return _sprite != nullptr; }

    // Cap insets in the image's own points, y down from its top; an empty
    // rect means the middle third each way. Clamped to the original size.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setInsetLeft(float value);
    void setInsetTop(float value);
    void setInsetRight(float value);
    void setInsetBottom(float value);
    float getInsetLeft() const { return _insetLeft; }
    float getInsetTop() const { return _insetTop; }
    float getInsetRight() const { return _insetRight; }
    float getInsetBottom() const { return _insetBottom; }

    // The preferred size is the content size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _contentSize; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setContentSize(const Size& size) override;

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }
    void setState(State state);
    State getState() const { return _state; }

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // The pieces as now laid out: nine (empty ones left out) with scale-9
    // on, else the one stretched image.
    const std::vector<Slice>& getSlices() const { return _slices; }

private:
    void rebuildSlices();
    void applyCapInsets(const Rect& capInsets);
    void applyInsetsFromSides();

    Sprite* _sprite = nullptr;
    Rect _spriteRect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Rect _capInsets;
    float _insetLeft = 0.0f;
    float _insetTop = 0.0f;
    float _insetRight = 0.0f;
    float _insetBottom = 0.0f;
    bool _scale9Enabled = true;
    bool _flippedX = false;
    bool _flippedY = false;
    State _state = State::NORMAL;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<Slice> _slices;
    std::vector<Sprite*> _sliceSprites; // protected children
};

} // namespace ui
} // namespace engine
