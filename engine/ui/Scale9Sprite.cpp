/*
 * Cuts one image into up to nine pieces and places them to fill the node's content size. The
 * create and init overloads that take an image lead to updateWithSprite, which stores the texture
 * part and original size, derives the cap insets and then runs rebuildSlices. Later changes to
 * insets, size, flipping or scale-9 mode run rebuildSlices again, while state and blend changes go
 * straight to the slice sprites. rebuildSlices first works out the rectangles in _slices, then
 * pairs them with _sliceSprites by index.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/RefOwnership.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

namespace engine {
namespace ui {

namespace {

// A freshly made sprite that failed to initialise is not handed out.
Scale9Sprite* finishedScale9(Scale9Sprite* sprite, bool ok) {
    if (!ok) {
        sprite->release();
        return nullptr;
    }
    return autoreleased(sprite);
}

float clampTo(float value, float low, float high) { return std::max(low, std::min(value, high)); }

// Where a part of an unrotated frame lies in a texture that holds the frame
// turned a quarter (texture packers turn clockwise).
Rect rotatedTexturePart(const Rect& frame, const Rect& part) {
    // The part keeps its unrotated width and height; just the origin is turned, because the
    // image's top lies at the right in the texture. For a frame at (10, 20) of size 30 by 40 and a
    // part (0, 0, 10, 8), x is 10 + 40 - 0 - 8 = 42 and y is 20 + 0 = 20.
    return Rect(frame.origin.x + frame.size.height - part.origin.y - part.size.height, frame.origin.y + part.origin.x,
                part.size.width, part.size.height);
}

const Color3B kGrayStateColor(166, 166, 166);

} // namespace

Scale9Sprite::Scale9Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Colour and opacity have to cascade because the visible pixels belong to the child slices,
    // not to the node itself.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

// The source image is held by a reference of its own; the pointers in _sliceSprites are borrowed
// from the protected children.
Scale9Sprite::~Scale9Sprite() {
    if (_sprite)
        _sprite->release();
}

Scale9Sprite* Scale9Sprite::create() {
    auto* sprite = new Scale9Sprite();
    return finishedScale9(sprite, sprite->init());
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    return finishedScale9(sprite, sprite->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect) { return create(file, rect, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect::ZERO, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    return finishedScale9(sprite, sprite->initWithSpriteFrame(spriteFrame, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    return createWithSpriteFrame(spriteFrame, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    return finishedScale9(sprite, sprite->initWithSpriteFrameName(name, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrameName(name, Rect::ZERO);
}

bool Scale9Sprite::init() { return ProtectedNode::init(); }

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize,
                        const Rect& capInsets) {
    if (!init())
        return false;
    // A null sprite counts as success and leaves the node without an image, which lets
    // resizableSpriteWithCapInsets copy an empty node. A sprite without a texture fails.
    return sprite == nullptr || updateWithSprite(sprite, rect, rotated, offset, originalSize, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
    if (!init())
        return false;
    Sprite* sprite = Sprite::create(file);
    if (!sprite)
        return false;
    return updateWithSprite(sprite, rect, false, capInsets);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file) {
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect) {
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file) { return initWithFile(file, Rect::ZERO, Rect::ZERO); }

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (!init() || !spriteFrame)
        return false;
    Sprite* sprite = Sprite::createWithSpriteFrame(spriteFrame);
    if (!sprite)
        return false;
    return updateWithSprite(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                            spriteFrame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    return initWithSpriteFrame(spriteFrame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrameName(name, Rect::ZERO);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets) {
    // Checked before a field changes, so a refused sprite leaves the present image, insets and
    // slices as they were.
    if (!sprite || !sprite->getTexture())
        return false;
    Texture2D* texture = sprite->getTexture();
    Rect part = rect;
    if (part.size.width <= 0.0f || part.size.height <= 0.0f) {
        const Size whole = texture->getContentSize();
        part = Rect(0.0f, 0.0f, whole.width, whole.height);
    }
    // This sprite is kept as the source of the texture and is not added as a child; the slices do
    // the drawing.
    assignRetained(_sprite, sprite);
    _spriteRect = part;
    _rotated = rotated;
    _offset = offset;
    // Has to be settled before applyCapInsets, which takes its thirds and limits from this size.
    _originalSize = (originalSize.width > 0.0f && originalSize.height > 0.0f) ? originalSize : part.size;
    applyCapInsets(capInsets);
    // A new image shows at its own size; widgets set their size afterwards.
    Node::setContentSize(_originalSize);
    // The size was set through the base class above, so the slices are built once, here, with
    // rect, insets and size all in place.
    rebuildSlices();
    return true;
}

Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const {
    auto* copy = new Scale9Sprite();
    if (!copy->init(_sprite, _spriteRect, _rotated, _offset, _originalSize, capInsets)) {
        copy->release();
        return nullptr;
    }
    return autoreleased(copy);
}

// Null, or a frame that gives no sprite, changes nothing. Otherwise the content size returns to
// the frame's original size and the insets are replaced, so a caller that wants other values sets
// them afterwards.
void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (!spriteFrame)
        return;
    if (Sprite* sprite = Sprite::createWithSpriteFrame(spriteFrame))
        updateWithSprite(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                         spriteFrame->getOriginalSize(), capInsets);
}

void Scale9Sprite::applyCapInsets(const Rect& capInsets) {
    const float width = _originalSize.width, height = _originalSize.height;
    // The thirds apply when size and origin are both empty: an original size of 90 by 60 gives
    // (30, 20, 30, 20). An origin alone is taken at its word, so (5, 0, 0, 0) gives a centre of no
    // width with a left inset of 5 and the rest of the width at the right.
    if (capInsets.size.width <= 0.0f && capInsets.size.height <= 0.0f && capInsets.origin.x == 0.0f &&
        capInsets.origin.y == 0.0f) {
        _capInsets = Rect(width / 3.0f, height / 3.0f, width / 3.0f, height / 3.0f);
    } else {
        const float x = clampTo(capInsets.origin.x, 0.0f, width);
        const float y = clampTo(capInsets.origin.y, 0.0f, height);
        // The size is limited to what the origin leaves, which keeps the right and bottom insets
        // from going negative. At a width of 100, x 80 with width 50 ends as width 20 and a right
        // inset of 0.
        _capInsets = Rect(x, y, clampTo(capInsets.size.width, 0.0f, width - x),
                          clampTo(capInsets.size.height, 0.0f, height - y));
    }
    _insetLeft = _capInsets.origin.x;
    _insetTop = _capInsets.origin.y;
    _insetRight = width - _capInsets.origin.x - _capInsets.size.width;
    _insetBottom = height - _capInsets.origin.y - _capInsets.size.height;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    applyCapInsets(capInsets);
    rebuildSlices();
}

// Left and top are clamped first and win over right and bottom: at a width of 100, left 70 and
// right 50 leave 30 for right. setCapInsets then writes the clamped values back into the sides, so
// lowering left later does not bring the 50 back.
void Scale9Sprite::applyInsetsFromSides() {
    const float width = _originalSize.width, height = _originalSize.height;
    const float left = clampTo(_insetLeft, 0.0f, width);
    const float top = clampTo(_insetTop, 0.0f, height);
    const float right = clampTo(_insetRight, 0.0f, width - left);
    const float bottom = clampTo(_insetBottom, 0.0f, height - top);
    setCapInsets(Rect(left, top, width - left - right, height - top - bottom));
}

void Scale9Sprite::setInsetLeft(float value) {
    _insetLeft = value;
    applyInsetsFromSides();
}

void Scale9Sprite::setInsetTop(float value) {
    _insetTop = value;
    applyInsetsFromSides();
}

void Scale9Sprite::setInsetRight(float value) {
    _insetRight = value;
    applyInsetsFromSides();
}

void Scale9Sprite::setInsetBottom(float value) {
    _insetBottom = value;
    applyInsetsFromSides();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    rebuildSlices();
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    rebuildSlices();
}

void Scale9Sprite::setFlippedX(bool flipped) {
    _flippedX = flipped;
    rebuildSlices();
}

void Scale9Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
    rebuildSlices();
}

void Scale9Sprite::setState(State state) {
    _state = state;
    for (Sprite* slice : _sliceSprites)
        slice->setColor(_state == State::GRAY ? kGrayStateColor : Color3B::WHITE);
}

// Stored as well as passed on, because rebuildSlices hands it to the slices it sets up later.
void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    for (Sprite* slice : _sliceSprites)
        slice->setBlendFunc(blendFunc);
}

void Scale9Sprite::rebuildSlices() {
    _slices.clear();
    if (!_sprite)
        return;
    const Size target = _contentSize;
    if (!_scale9Enabled) {
        // The frame goes in as it is even when rotated: for a part covering the whole frame,
        // rotatedTexturePart gives the frame's own origin and size.
        _slices.push_back({_spriteRect, Rect(0.0f, 0.0f, target.width, target.height)});
    } else {
        // Sides of the frame; the caps shrink together when the target is
        // smaller than the two caps of an axis.
        const float frameW = _spriteRect.size.width, frameH = _spriteRect.size.height;
        // The insets are clamped to the original size, which may be larger than this rect, so they
        // are cut again, left and top first.
        float left = std::min(_insetLeft, frameW), right = std::min(_insetRight, frameW - left);
        float top = std::min(_insetTop, frameH), bottom = std::min(_insetBottom, frameH - top);
        const float centreW = std::max(0.0f, frameW - left - right);
        const float centreH = std::max(0.0f, frameH - top - bottom);
        float placedLeft = left, placedRight = right, placedTop = top, placedBottom = bottom;
        // Caps of 20 and 20 in a target width of 30 give f = 0.75, so both are placed 15 wide and
        // the centre gets no width. The texture parts stay 20 wide and are scaled down, not
        // cropped.
        if (left + right > target.width && left + right > 0.0f) {
            const float f = target.width / (left + right);
            placedLeft *= f;
            placedRight *= f;
        }
        if (top + bottom > target.height && top + bottom > 0.0f) {
            const float f = target.height / (top + bottom);
            placedTop *= f;
            placedBottom *= f;
        }
        const float placedCentreW = std::max(0.0f, target.width - placedLeft - placedRight);
        const float placedCentreH = std::max(0.0f, target.height - placedTop - placedBottom);
        const float texX[3] = {0.0f, left, left + centreW};
        const float texW[3] = {left, centreW, right};
        const float texY[3] = {0.0f, top, top + centreH}; // from the image's top
        const float texH[3] = {top, centreH, bottom};
        const float posX[3] = {0.0f, placedLeft, placedLeft + placedCentreW};
        const float posW[3] = {placedLeft, placedCentreW, placedRight};
        // Node space has y up, so the top row sits above the bottom cap and the centre, and the
        // last row starts at 0. With placed heights of 10, 30 and 5 from the top, the rows start
        // at 35, 5 and 0.
        const float posY[3] = {placedBottom + placedCentreH, placedBottom, 0.0f}; // rows top to bottom
        const float posH[3] = {placedTop, placedCentreH, placedBottom};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Empty pieces are left out, so the index of a slice does not tell its row and
                // column.
                if (texW[col] <= 0.0f || texH[row] <= 0.0f || posW[col] <= 0.0f || posH[row] <= 0.0f)
                    continue;
                const Rect part(texX[col], texY[row], texW[col], texH[row]);
                const Rect inTexture =
                    _rotated ? rotatedTexturePart(_spriteRect, part)
                             : Rect(_spriteRect.origin.x + part.origin.x, _spriteRect.origin.y + part.origin.y,
                                    part.size.width, part.size.height);
                _slices.push_back({inTexture, Rect(posX[col], posY[row], posW[col], posH[row])});
            }
        }
    }
    if (_flippedX || _flippedY) {
        for (Slice& slice : _slices) {
            // This mirrors where a piece lies, and the sprite's own flip further down mirrors what
            // it shows; a mirror image needs both. In a width of 100, a piece at 0 with width 10
            // moves to 90.
            if (_flippedX)
                slice.placed.origin.x = target.width - slice.placed.origin.x - slice.placed.size.width;
            if (_flippedY)
                slice.placed.origin.y = target.height - slice.placed.origin.y - slice.placed.size.height;
        }
    }

    // The drawn sprites follow the slices; existing ones are reused.
    while (_sliceSprites.size() > _slices.size()) {
        removeProtectedChild(_sliceSprites.back());
        _sliceSprites.pop_back();
    }
    for (std::size_t i = 0; i < _slices.size(); ++i) {
        const Slice& slice = _slices[i];
        if (i == _sliceSprites.size()) {
            Sprite* sprite = Sprite::createWithTexture(_sprite->getTexture(), slice.textureRect, _rotated);
            // Ends the loop instead of skipping one slice, because sprites and slices are paired
            // by index.
            if (!sprite)
                break;
            // Placed rectangles are given by their lower left corner, so the anchor has to be
            // there too.
            sprite->setAnchorPoint(Vec2::ZERO);
            addProtectedChild(sprite);
            _sliceSprites.push_back(sprite);
        }
        Sprite* sprite = _sliceSprites[i];
        const Size unrotated = slice.textureRect.size;
        sprite->setTextureRect(slice.textureRect, _rotated, unrotated);
        sprite->setBlendFunc(_blendFunc);
        sprite->setColor(_state == State::GRAY ? kGrayStateColor : Color3B::WHITE);
        sprite->setFlippedX(_flippedX);
        sprite->setFlippedY(_flippedY);
        sprite->setPosition(slice.placed.origin);
        // The scale is placed size over texture size: a centre part 20 wide placed 80 wide gets 4,
        // a cap at its own size gets 1.
        sprite->setScale(unrotated.width > 0.0f ? slice.placed.size.width / unrotated.width : 0.0f,
                         unrotated.height > 0.0f ? slice.placed.size.height / unrotated.height : 0.0f);
    }
}

} // namespace ui
} // namespace engine
