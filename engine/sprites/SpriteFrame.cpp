/*
 * Builds sprite frames and keeps their point and pixel measures in step. The factories fill a new
 * frame through init() and leave it to the autorelease pool, so a caller that keeps one must
 * retain it. Setting a measure in one unit derives the other from the content scale factor at that
 * moment; a later change of the factor does not reach stored values. The texture may be given at
 * once or loaded from the file name on demand.
 */
#include "engine/sprites/SpriteFrame.h"

#include "engine/base/Director.h"
#include "engine/base/RefOwnership.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
float scaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

Rect scaled(const Rect& rect, float factor) {
    return Rect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor, rect.size.height * factor);
}

SpriteFrame* finish(SpriteFrame* frame) {
    frame->autorelease();
    return frame;
}
} // namespace

SpriteFrame::~SpriteFrame() {
    if (_texture)
        _texture->release();
}

SpriteFrame* SpriteFrame::create() { return finish(new SpriteFrame()); }

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    // With no texture yet, the file name is what getTexture() loads from later.
    frame->init(nullptr, filename, rect, rotated, offset, originalSize);
    return finish(frame);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->init(texture, std::string(), rect, rotated, offset, originalSize);
    return finish(frame);
}

void SpriteFrame::init(Texture2D* texture, const std::string& filename, const Rect& rect, bool rotated,
                       const Vec2& offset, const Size& originalSize) {
    setTexture(texture);
    _textureFilename = filename;
    _rotated = rotated;
    setRect(rect);
    setOffset(offset);
    setOriginalSize(originalSize);
}

SpriteFrame* SpriteFrame::clone() const {
    auto* copy = new SpriteFrame();
    // The texture is passed as it stands, so cloning loads nothing, and both frames share it.
    // Pixel measures are derived again from the points.
    copy->init(_texture, _textureFilename, _rect, _rotated, _offset, _originalSize);
    return finish(copy);
}

void SpriteFrame::setRect(const Rect& rect) {
    _rect = rect;
    // At a scale factor of 2, a 10 by 20 rect in points becomes 20 by 40 in pixels.
    _rectInPixels = scaled(rect, scaleFactor());
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels) {
    _rectInPixels = rectInPixels;
    _rect = scaled(rectInPixels, 1.0f / scaleFactor());
}

void SpriteFrame::setOffset(const Vec2& offset) {
    _offset = offset;
    _offsetInPixels = offset * scaleFactor();
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels) {
    _offsetInPixels = offsetInPixels;
    _offset = offsetInPixels * (1.0f / scaleFactor());
}

void SpriteFrame::setOriginalSize(const Size& size) {
    _originalSize = size;
    _originalSizeInPixels = Size(size.width * scaleFactor(), size.height * scaleFactor());
}

void SpriteFrame::setOriginalSizeInPixels(const Size& sizeInPixels) {
    _originalSizeInPixels = sizeInPixels;
    _originalSize = Size(sizeInPixels.width / scaleFactor(), sizeInPixels.height / scaleFactor());
}

Texture2D* SpriteFrame::getTexture() {
    // A failed load leaves the texture null, so the next call tries again. A frame with neither
    // texture nor file name returns null.
    if (!_texture && !_textureFilename.empty())
        setTexture(Director::getInstance()->getTextureCache()->addImage(_textureFilename));
    return _texture;
}

// The frame holds its own reference to the texture, which the destructor gives back.
void SpriteFrame::setTexture(Texture2D* texture) { assignRetained(_texture, texture); }

} // namespace engine
