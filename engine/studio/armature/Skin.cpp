/*
 * Makes sprites whose parent transform comes from a bone offset instead of the sprite's own
 * position. A skin starts from an image file, a cached sprite frame or nothing, and remembers the
 * name it was loaded by. The matrix is computed afresh on each request from the current offset and
 * anchor.
 */
#include "engine/studio/armature/Skin.h"

#include "engine/sprites/SpriteFrameCache.h"

namespace engine {
namespace studio {

Skin* Skin::create() {
    auto* skin = new Skin();
    skin->initWithTexture(nullptr, Rect::ZERO, false);
    skin->autorelease();
    return skin;
}

Skin* Skin::create(const std::string& fileName) {
    auto* skin = new Skin();
    if (!skin->initWithFile(fileName)) {
        // Not yet autoreleased, so a failed skin has to be deleted here.
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

Skin* Skin::createWithSpriteFrameName(const std::string& spriteFrameName) {
    auto* skin = new Skin();
    if (!skin->initWithSpriteFrameName(spriteFrameName)) {
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

bool Skin::initWithFile(const std::string& fileName) {
    Sprite* probe = Sprite::create(fileName);
    if (!probe)
        return false;
    if (!initWithTexture(probe->getTexture(), probe->getTextureRect(), false))
        return false;
    _displayName = fileName;
    return true;
}

bool Skin::initWithSpriteFrameName(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame || !initWithSpriteFrame(frame))
        return false;
    _displayName = spriteFrameName;
    return true;
}

void Skin::setSkinData(const BaseData& skinData) {
    _skinData.copy(&skinData);
    updateArmatureTransform();
}

void Skin::updateArmatureTransform() { markTransformDirty(); }

const Mat4& Skin::getNodeToParentTransform() const {
    // The skin data places the anchor; the anchor is the image's pivot.
    Mat4 unanchor;
    // The shift applies before the pose: with an anchor at (10, 20) points, that point of the
    // image moves to zero and so lands exactly on the skin data's position.
    Mat4::createTranslation(-getAnchorPointInPoints().x, -getAnchorPointInPoints().y, 0.0f, &unanchor);
    _skinTransform = poseToMatrix(_skinData) * unanchor;
    return _skinTransform;
}

Mat4 Skin::getNodeToWorldTransformAR() const {
    Mat4 anchor;
    // Makes the anchor, not the image's corner, the origin of the result.
    Mat4::createTranslation(getAnchorPointInPoints().x, getAnchorPointInPoints().y, 0.0f, &anchor);
    return getNodeToWorldTransform() * anchor;
}

} // namespace studio
} // namespace engine
