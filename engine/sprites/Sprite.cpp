/*
 * Creates sprites and keeps their texture, rectangle, content size and offset in step. The create
 * methods find a texture or frame, run an init method and pass the result through finish, which
 * either autoreleases the sprite or deletes it. Changes of image end in the three-argument
 * setTextureRect, which derives the size and offset and marks the sprite dirty. A sprite frame
 * supplies all of these inputs at once, and its offset must be stored before that call. The sprite
 * holds references to its texture and frame, but only points at its batch node.
 */
#include "engine/sprites/Sprite.h"

#include <cstdio>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
// Takes a new sprite and the outcome of its init. Callers put the null check before the init call
// with &&, so a missing texture or frame skips init and the unused sprite is deleted here, before
// autorelease has seen it.
Sprite* finish(Sprite* sprite, bool ok) {
    if (!ok) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// A null texture gives an empty rect, which setTexture by file name relies on when loading fails.
Rect wholeTexture(Texture2D* texture) { return texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO; }

Texture2D* textureForFile(const std::string& filename) {
    return filename.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(filename);
}
} // namespace

Sprite::~Sprite() {
    if (_texture)
        _texture->release();
    if (_spriteFrame)
        _spriteFrame->release();
}

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return finish(sprite, sprite->initWithTexture(nullptr, Rect::ZERO, false));
}

Sprite* Sprite::create(const std::string& filename) {
    Texture2D* texture = textureForFile(filename);
    auto* sprite = new Sprite();
    return finish(sprite, texture && sprite->initWithTexture(texture, wholeTexture(texture), false));
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = textureForFile(filename);
    auto* sprite = new Sprite();
    return finish(sprite, texture && sprite->initWithTexture(texture, rect, false));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    return finish(sprite, texture && sprite->initWithTexture(texture, wholeTexture(texture), false));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* sprite = new Sprite();
    return finish(sprite, texture && sprite->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    auto* sprite = new Sprite();
    return finish(sprite, spriteFrame && sprite->initWithSpriteFrame(spriteFrame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite::createWithSpriteFrameName: no frame named '%s'", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTexture(texture);
    // Passing the rect's own size as the untrimmed size means nothing counts as trimmed, so only a
    // stored frame offset could move the quad.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (!initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect(), spriteFrame->isRotated()))
        return false;
    // Runs after the plain init to replace its content size with the frame's original size and to
    // apply the frame's offset.
    setSpriteFrame(spriteFrame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    assignRetained(_texture, texture);
    // A premultiplied texture wants its colour premultiplied too; scripts may say otherwise later.
    _opacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = textureForFile(filename);
    // A failed load is passed on as null, so the sprite loses its old image and shrinks to a zero
    // size instead of keeping the previous picture.
    setTexture(texture);
    setTextureRect(wholeTexture(texture));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    // The trimmed rect sits in the untrimmed box, moved by the frame's offset.
    Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
    if (_flippedX)
        relativeOffset.x = -relativeOffset.x;
    if (_flippedY)
        relativeOffset.y = -relativeOffset.y;
    // Centres the rect in the untrimmed box, then adds the offset. An untrimmed width of 100, a
    // rect width of 60 and an offset of 5 give 5 + 20 = 25; flipped in x, the offset is mirrored
    // and gives -5 + 20 = 15.
    _offsetPosition.x = relativeOffset.x + (untrimmedSize.width - rect.size.width) / 2;
    _offsetPosition.y = relativeOffset.y + (untrimmedSize.height - rect.size.height) / 2;
    _dirty = true;
}

void Sprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    // The same frame set again skips the reference counting but is still applied below, which
    // restores a rect or texture changed in the meantime.
    if (spriteFrame && spriteFrame != _spriteFrame) {
        spriteFrame->retain();
        if (_spriteFrame)
            _spriteFrame->release();
        _spriteFrame = spriteFrame;
    }
    if (!spriteFrame) {
        // No frame: the sprite keeps its texture and shows nothing of it.
        setTextureRect(Rect::ZERO);
        return;
    }
    // Stored first because setTextureRect reads it to place the rect.
    _unflippedOffsetPositionFromCenter = spriteFrame->getOffset();
    Texture2D* texture = spriteFrame->getTexture();
    // Skipped for the same texture, since setTexture also resets _opacityModifyRGB; stepping
    // through frames of one sheet thus keeps a value set by a script.
    if (texture != _texture)
        setTexture(texture);
    setTextureRect(spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame) {
        log("Sprite::setSpriteFrame: no frame named '%s'", spriteFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Built from the current state, not from _spriteFrame, so it also reflects a texture or rect
    // set directly. The content size serves as the frame's original size.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          getContentSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame)
        return false;
    // Compares values, not pointers, so a different frame object with the same rect, texture and
    // offset counts as displayed. The floats must match exactly, and rotation and original size
    // are not compared.
    const Rect& r = frame->getRect();
    return r.origin.x == _rect.origin.x && r.origin.y == _rect.origin.y && r.size.width == _rect.size.width &&
           r.size.height == _rect.size.height && frame->getTexture() == _texture &&
           frame->getOffset().x == _unflippedOffsetPositionFromCenter.x &&
           frame->getOffset().y == _unflippedOffsetPositionFromCenter.y;
}

void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    _batchNode = batchNode;
    // Leaving a batch clears the index, which has meaning only there. On joining, the batch node
    // assigns it.
    if (!batchNode)
        _atlasIndex = INDEX_NOT_INITIALIZED;
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    // Done before the base class empties the child list, because the loop needs that list and the
    // batch keeps plain pointers to these sprites.
    if (_batchNode) {
        for (Node* child : getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                _batchNode->removeSpriteFromAtlas(sprite);
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

std::string Sprite::getDescription() const {
    char text[96];
    std::snprintf(text, sizeof text, "<Sprite | Tag = %d, TextureID = %u>", getTag(),
                  _texture ? _texture->getName() : 0u);
    return text;
}

} // namespace engine
