/*
 * Combines a bone's bind pose with its tween offset and its parent bone's transform to place it in
 * armature space. init creates the tween, the display manager and the two pose objects, and the
 * display calls forward straight to that manager, so they need init to have run. Parent links and
 * child lists are changed together by addChildBone and removeChildBone. In each update a parent
 * bone has to be computed before its children, since updateBoneTransform reads the parent's stored
 * matrix as it stands.
 */
#include "engine/studio/armature/Bone.h"

#include <cmath>

#include "engine/base/RefOwnership.h"
#include "engine/studio/armature/Armature.h"
#include "engine/studio/armature/ArmatureAnimation.h"
#include "engine/studio/armature/DisplayManager.h"
#include "engine/studio/armature/Tween.h"

namespace engine {
namespace studio {

Bone* Bone::create() {
    auto* bone = new Bone();
    bone->init();
    bone->autorelease();
    return bone;
}

Bone* Bone::create(const std::string& name) {
    auto* bone = new Bone();
    bone->init(name);
    bone->autorelease();
    return bone;
}

// Cascading passes the colour and opacity that updateColor sets on this node down to the display
// nodes beneath it.
Bone::Bone() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Bone::~Bone() {
    // The manager is reference counted and can outlive this bone if held elsewhere, so it is
    // detached before the bone's own hold is dropped.
    if (_displayManager)
        _displayManager->detachBone();
    // Children do not hold their parent, and a child kept alive by another owner would be left
    // pointing at freed memory. The comparison leaves alone a child whose link names a different
    // bone.
    for (Bone* child : _childBones)
        if (child->_parentBone == this)
            child->_parentBone = nullptr;
    assignRetained(_boneData, nullptr);
    assignRetained(_childArmature, nullptr);
    assignRetained(_displayManager, nullptr);
    assignRetained(_tween, nullptr);
    assignRetained(_tweenData, nullptr);
    assignRetained(_worldInfo, nullptr);
}

bool Bone::init() { return init(""); }

// Can be called again: the name is replaced, but helpers that already exist are kept. The pose
// objects are made before the tween and the display manager, which are both handed this bone as
// they are created.
bool Bone::init(const std::string& name) {
    Node::init();
    setName(name);
    if (!_tweenData)
        assignRetained(_tweenData, FrameData::create());
    if (!_worldInfo)
        assignRetained(_worldInfo, BaseData::create());
    if (!_tween)
        assignRetained(_tween, Tween::create(this));
    if (!_displayManager)
        assignRetained(_displayManager, DisplayManager::create(this));
    return true;
}

void Bone::setBoneData(BoneData* boneData) {
    assignRetained(_boneData, boneData);
    if (!boneData)
        return;
    // A name given at creation wins: a bone created as "arm" keeps it when its data says "hand".
    if (getName().empty())
        setName(boneData->name);
    updateZOrder();
    _boneTransformDirty = true;
}

// The armature is not retained, as it owns the bone. The tween follows the armature's animation,
// and gets null when the bone leaves its armature.
void Bone::setArmature(Armature* armature) {
    _armature = armature;
    if (_tween)
        _tween->setAnimation(armature ? armature->getAnimation() : nullptr);
}

void Bone::setChildArmature(Armature* childArmature) {
    // Needed for more than speed: with the same armature passed again, the steps below would set
    // its parent bone and then clear it.
    if (childArmature == _childArmature)
        return;
    if (childArmature)
        childArmature->setParentBone(this);
    // Clears the old armature's link only if it still names this bone, since it may already have
    // been given to another. The old armature is released last, after its final use here.
    if (_childArmature && _childArmature->getParentBone() == this)
        _childArmature->setParentBone(nullptr);
    assignRetained(_childArmature, childArmature);
}

void Bone::addChildBone(Bone* child) {
    if (!child || child == this || child->_parentBone == this)
        return;
    // Walks up from this bone's parent. With hip over spine over hand, adding hip to hand meets
    // spine, then hip, and stops. Without this, walks up the tree would never end.
    for (Bone* up = _parentBone; up; up = up->_parentBone)
        if (up == child)
            return; // would make a ring
    // Leaving the old parent may drop the last reference, so the child is held until the new list
    // has it. The removal is not recursive, so the child brings its own subtree along.
    child->retain();
    if (child->_parentBone)
        child->_parentBone->removeChildBone(child, false);
    _childBones.pushBack(child);
    child->setParentBone(this);
    child->release();
}

void Bone::removeChildBone(Bone* bone, bool recursion) {
    if (!bone || !_childBones.contains(bone))
        return;
    // Keeps the bone alive through the erase below, which may release the list's last hold on it.
    bone->retain();
    if (recursion) {
        // Loops over a copy, because each recursive call erases from bone->_childBones. With
        // recursion the whole subtree is taken apart link by link; without it the removed bone
        // keeps its children.
        Vector<Bone*> grandChildren(bone->_childBones);
        for (Bone* child : grandChildren)
            bone->removeChildBone(child, true);
    }
    bone->setParentBone(nullptr);
    _childBones.eraseObject(bone);
    bone->release();
}

void Bone::removeFromParent(bool recursion) {
    if (_parentBone)
        _parentBone->removeChildBone(this, recursion);
}

// Sets only the upward link and marks the transform stale; the parents' child lists are left to
// addChildBone and removeChildBone.
void Bone::setParentBone(Bone* parent) {
    _parentBone = parent;
    _boneTransformDirty = true;
}

void Bone::addDisplay(DisplayData* displayData, int index) { _displayManager->addDisplay(displayData, index); }
void Bone::addDisplay(Node* display, int index) { _displayManager->addDisplay(display, index); }
void Bone::removeDisplay(int index) { _displayManager->removeDisplay(index); }

void Bone::changeDisplayWithIndex(int index, bool force) { _displayManager->changeDisplayWithIndex(index, force); }

void Bone::changeDisplayWithName(const std::string& name, bool force) {
    _displayManager->changeDisplayWithName(name, force);
}

Node* Bone::getDisplayRenderNode() { return _displayManager->getDisplayRenderNode(); }
int Bone::getDisplayRenderNodeType() { return _displayManager->getDisplayRenderNodeType(); }

void Bone::setBlendFunc(const BlendFunc& blendFunc) {
    if (_blendFunc != blendFunc) {
        _blendFunc = blendFunc;
        _blendDirty = true;
    }
}

// Frames without colour information leave the last colour in place. The channels are expected in 0
// to 255, as the casts keep only the low eight bits, and the setters run only on a change.
void Bone::updateColor() {
    if (!_tweenData || !_tweenData->isUseColorInfo)
        return;
    const Color3B color(static_cast<uint8_t>(_tweenData->r), static_cast<uint8_t>(_tweenData->g),
                        static_cast<uint8_t>(_tweenData->b));
    if (color != getColor())
        setColor(color);
    const auto opacity = static_cast<uint8_t>(_tweenData->a);
    if (opacity != getOpacity())
        setOpacity(opacity);
}

void Bone::updateBoneTransform() {
    // The bind pose plus the tween's offset, in plain floats: this runs for
    // every bone every frame. The skews first, so that little is held across
    // the calls to sin and cos.
    const BoneData* bind = _boneData;
    const FrameData* tween = _tweenData;
    float skewX = bind ? bind->skewX : 0.0f;
    float skewY = bind ? bind->skewY : 0.0f;
    if (tween) {
        skewX += tween->skewX;
        skewY += tween->skewY;
    }
    // The pose's matrix (as poseToMatrix), composed with the parent's. Both
    // are affine in the plane, so only six entries take part.
    const float sinY = std::sin(skewY), cosY = std::cos(skewY);
    // Equal skews are a plain rotation, so one sine and cosine pair serves both axes.
    const float sinX = skewX == skewY ? sinY : std::sin(skewX);
    const float cosX = skewX == skewY ? cosY : std::cos(skewX);
    float x = 0.0f, y = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    if (bind) {
        x = bind->x;
        y = bind->y;
        scaleX = bind->scaleX;
        scaleY = bind->scaleY;
    }
    if (tween) {
        x += tween->x;
        y += tween->y;
        // Scales multiply while positions and skews add: bind scale 2 with tween scale 0.5 gives
        // 1.
        scaleX *= tween->scaleX;
        scaleY *= tween->scaleY;
    }
    // (a, b) is where the x axis lands and (c, d) where the y axis does. Scale 2 by 1 turned by 90
    // degrees gives (0, 2) and (-1, 0).
    const float a = scaleX * cosY, b = scaleX * sinY, c = -scaleY * sinX, d = scaleY * cosX;
    float* m = _toArmature.m;
    if (_parentBone) {
        // Entries 0 and 1 hold the x axis, 4 and 5 the y axis, 12 and 13 the position. Under a
        // parent at (10, 0) turned by 90 degrees, a bone at (5, 0) lands at (10, 5).
        const float* p = _parentBone->_toArmature.m;
        m[0] = p[0] * a + p[4] * b;
        m[1] = p[1] * a + p[5] * b;
        m[4] = p[0] * c + p[4] * d;
        m[5] = p[1] * c + p[5] * d;
        m[12] = p[0] * x + p[4] * y + p[12];
        m[13] = p[1] * x + p[5] * y + p[13];
    } else {
        m[0] = a;
        m[1] = b;
        m[4] = c;
        m[5] = d;
        m[12] = x;
        m[13] = y;
    }
    // Z-order, rotation tweening and colour come from the bone's data (a plain
    // pose without it); skew, scale and position from the walk above.
    static_cast<TweenPose&>(*_worldInfo) = _boneData ? static_cast<const TweenPose&>(*_boneData) : TweenPose{};
    _worldInfo->skewX = skewX;
    _worldInfo->skewY = skewY;
    _worldInfo->scaleX = scaleX;
    _worldInfo->scaleY = scaleY;
    // Position comes from the matrix, not the local x and y, so it includes the parent's
    // transform.
    _worldInfo->x = m[12];
    _worldInfo->y = m[13];
    _boneTransformDirty = false;
    // The matrix was written directly, past the node's setters, so the node has to be told that
    // its transform changed.
    markTransformDirty();
}

Mat4 Bone::getNodeToArmatureTransform() const { return _toArmature; }

// Hands the scene graph the stored matrix itself, so the node's own position, rotation and scale
// play no part in where a bone is drawn.
const Mat4& Bone::getNodeToParentTransform() const { return _toArmature; }

} // namespace studio
} // namespace engine
