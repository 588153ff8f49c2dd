/*
 * Builds a skeleton from named data, keeps its bone tree and poses it on each update. The bones
 * are filed three ways that must change together: by name, in the order added, and as a list of
 * roots from which the tree is walked; they are also children of this node. An update first lets
 * the animation pose the bones' tweens and then composes the transforms from parent to child. The
 * bounds and the hit test ask the bones' displays, so they show the pose of the last composition.
 */
#include "engine/studio/armature/Armature.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/studio/armature/ArmatureAnimation.h"
#include "engine/studio/armature/ArmatureDataManager.h"
#include "engine/studio/armature/Bone.h"
#include "engine/studio/armature/DisplayManager.h"
#include "engine/studio/armature/Tween.h"

namespace engine {
namespace studio {

namespace {
// A failed armature is deleted at once, because it has not entered the autorelease pool yet and
// nobody else holds it.
Armature* finishArmature(Armature* armature, bool ok) {
    if (!ok) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}
} // namespace

Armature* Armature::create() {
    auto* armature = new Armature();
    return finishArmature(armature, armature->init());
}

Armature* Armature::create(const std::string& name) {
    auto* armature = new Armature();
    return finishArmature(armature, armature->init(name));
}

Armature* Armature::create(const std::string& name, Bone* parentBone) {
    auto* armature = new Armature();
    return finishArmature(armature, armature->init(name, parentBone));
}

Armature::Armature() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Armature::~Armature() {
    // Bones and the animation may be held elsewhere and outlive the armature, so their pointers
    // back are cleared first.
    for (Bone* bone : _boneList) {
        bone->setArmature(nullptr);
        bone->getTween()->setAnimation(nullptr);
    }
    if (_animation) {
        _animation->detachArmature();
        _animation->release();
    }
    if (_armatureData)
        _armatureData->release();
}

bool Armature::init() { return init(""); }

bool Armature::init(const std::string& name, Bone* parentBone) {
    _parentBone = parentBone;
    return init(name);
}

// Can be called again: old bones are removed, while an existing animation object is kept and gets
// new data. An unknown name fails after that removal, so the armature is then without bones.
bool Armature::init(const std::string& name) {
    Node::init();
    for (Bone* bone : _boneList)
        removeChild(bone, true);
    _boneDic.clear();
    _topBones.clear();
    _boneList.clear();
    if (!_animation) {
        _animation = ArmatureAnimation::create(this);
        _animation->retain();
    }
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // An empty name gives a skeleton without bones but with fresh data of its own, ready for bones
    // added by hand.
    if (name.empty()) {
        setName("new_armature");
        auto* data = ArmatureData::create();
        data->name = getName();
        setArmatureData(data);
        auto* animation = AnimationData::create();
        animation->name = getName();
        _animation->setAnimationData(animation);
        return true;
    }
    ArmatureData* armatureData = manager->getArmatureData(name);
    AnimationData* animationData = manager->getAnimationData(name);
    if (!armatureData) {
        log("Armature: no armature data \"%s\"", name.c_str());
        return false;
    }
    setName(name);
    setArmatureData(armatureData);
    // Lacking animation data is no failure: the armature stands still with an empty set of
    // movements.
    if (!animationData) {
        animationData = AnimationData::create();
        animationData->name = name;
    }
    _animation->setAnimationData(animationData);
    for (const auto& boneName : armatureData->boneOrder)
        createBone(boneName);
    // The boxes used for the offset depend on the composed transforms, so this comes first.
    updateBones();
    updateOffsetPoint();
    return true;
}

// Creates the bone and, before it, any parent not yet there. With the order hand, arm and arm as
// the parent of hand, the call for hand creates arm first, and the later call for arm just returns
// it.
Bone* Armature::createBone(const std::string& boneName) {
    if (Bone* existing = getBone(boneName))
        return existing;
    BoneData* boneData = _armatureData ? _armatureData->getBoneData(boneName) : nullptr;
    if (!boneData)
        return nullptr;
    std::string parentName = boneData->parentName;
    // A parent missing from the data, or a ring of parents, leaves a root bone.
    if (!parentName.empty() && (!_armatureData->getBoneData(parentName) || parentName == boneName))
        parentName.clear();
    Bone* bone = Bone::create(boneName);
    bone->setArmature(this);
    bone->setBoneData(boneData);
    if (!parentName.empty() && !getBone(parentName)) {
        // Parents first; mark this bone as in progress to stop rings.
        _boneDic.insert(boneName, bone);
        Bone* parent = createBone(parentName);
        // The temporary entry has to go, because addBone refuses a name that is already filed.
        _boneDic.erase(boneName);
        if (!parent)
            parentName.clear();
    }
    for (DisplayData* display : boneData->displayDataList)
        bone->addDisplay(display, -1);
    bone->changeDisplayWithIndex(0, false);
    addBone(bone, parentName);
    return bone;
}

// Names are unique within an armature; a second bone of the same name is logged and ignored. A
// parent name that is not found makes the bone a root.
void Armature::addBone(Bone* bone, const std::string& parentName) {
    if (!bone)
        return;
    if (_boneDic.at(bone->getName())) {
        log("Armature::addBone: \"%s\" is already there", bone->getName().c_str());
        return;
    }
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    if (parent)
        parent->addChildBone(bone);
    else
        _topBones.pushBack(bone);
    bone->setArmature(this);
    _boneDic.insert(bone->getName(), bone);
    _boneList.pushBack(bone);
    addChild(bone, bone->getLocalZOrder());
    _armatureTransformDirty = true;
}

Bone* Armature::getBone(const std::string& name) const { return _boneDic.at(name); }

// Moves the bone with everything below it. An unknown parent name makes it a root. Its place in
// _boneList stays, which does no harm to the transforms because updateBones follows the tree and
// not that list.
void Armature::changeBoneParent(Bone* bone, const std::string& parentName) {
    if (!bone || _boneDic.at(bone->getName()) != bone)
        return;
    Bone* parent = parentName.empty() ? nullptr : _boneDic.at(parentName);
    // Walks up from the new parent. If arm holds hand, putting arm under hand meets arm on the way
    // up and changes nothing.
    for (Bone* up = parent; up; up = up->getParentBone())
        if (up == bone)
            return; // would make a ring
    // Keeps the bone alive between leaving its old parent and joining the new one.
    bone->retain();
    if (bone->getParentBone())
        bone->getParentBone()->removeChildBone(bone, false);
    _topBones.eraseObject(bone);
    if (parent)
        parent->addChildBone(bone);
    else
        _topBones.pushBack(bone);
    bone->release();
    _armatureTransformDirty = true;
}

// With recursion the whole subtree goes; without it the direct children stay in the armature as
// roots and keep their own children. The name check compares the pointer too, so a bone of another
// armature that shares the name is ignored.
void Armature::removeBone(Bone* bone, bool recursion) {
    if (!bone || _boneDic.at(bone->getName()) != bone)
        return;
    bone->retain();
    // Both branches below take children out of the bone's own list, so the loop runs over a copy.
    Vector<Bone*> children(bone->getChildBones());
    for (Bone* child : children) {
        if (recursion) {
            removeBone(child, true);
        } else {
            bone->removeChildBone(child, false);
            _topBones.pushBack(child);
        }
    }
    if (bone->getParentBone())
        bone->getParentBone()->removeChildBone(bone, false);
    bone->setArmature(nullptr);
    _topBones.eraseObject(bone);
    _boneList.eraseObject(bone);
    _boneDic.erase(bone->getName());
    removeChild(bone, true);
    bone->release();
    _armatureTransformDirty = true;
}

Bone* Armature::getBoneAtPoint(float x, float y) const {
    // Top-most first: higher z-order, then the later added.
    std::vector<Bone*> bones(_boneList.begin(), _boneList.end());
    // The sort is stable and read backwards. Bones A, B, C with z-orders 0, 1, 0 sort to A, C, B
    // and are tested as B, C, A.
    std::stable_sort(bones.begin(), bones.end(),
                     [](Bone* a, Bone* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (auto it = bones.rbegin(); it != bones.rend(); ++it)
        if ((*it)->getDisplayManager()->containPoint(Vec2(x, y)))
            return *it;
    return nullptr;
}

// The new animation must have been created for this armature, since only the bones' tweens are
// pointed at it here. The old one is detached so that it no longer reaches the bones. Null is
// allowed and leaves the armature without animation.
void Armature::setAnimation(ArmatureAnimation* animation) {
    if (animation == _animation)
        return;
    if (animation)
        animation->retain();
    if (_animation) {
        _animation->detachArmature();
        _animation->release();
    }
    _animation = animation;
    for (Bone* bone : _boneList)
        bone->getTween()->setAnimation(animation);
}

// Only swaps the data and does not rebuild the bones; init does that.
void Armature::setArmatureData(ArmatureData* data) {
    if (data == _armatureData)
        return;
    if (data)
        data->retain();
    if (_armatureData)
        _armatureData->release();
    _armatureData = data;
}

void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit() {
    Node::onExit();
    unscheduleUpdate();
}

void Armature::update(float dt) {
    // Event callbacks run inside the animation's update and may drop the last reference to the
    // armature.
    retain();
    if (_animation)
        _animation->update(dt);
    updateBones();
    release();
}

void Armature::updateBones() {
    // Parents before children, from each root bone down.
    std::vector<Bone*>& stack = _boneStack;
    // Filled in reverse so that the first root is popped first.
    stack.assign(_topBones.data().rbegin(), _topBones.data().rend());
    while (!stack.empty()) {
        Bone* bone = stack.back();
        stack.pop_back();
        // Down the first children without the stack; later siblings wait on it.
        for (;;) {
            bone->updateBoneTransform();
            const auto& children = bone->getChildBones().data();
            if (children.empty())
                break;
            // For children a, b, c this pushes c, then b, and goes on with a, so siblings are
            // handled in their own order and each after its parent.
            for (std::size_t i = children.size() - 1; i > 0; --i)
                stack.push_back(children[i]);
            bone = children[0];
        }
    }
    _armatureTransformDirty = false;
}

Rect Armature::getBoundingBox() const {
    // Starting from the first real box keeps the empty starting rect, and with it the origin, out
    // of the union.
    bool first = true;
    Rect box;
    for (Bone* bone : _boneList) {
        if (!bone->getDisplayRenderNode())
            continue;
        const Rect r = bone->getDisplayManager()->getBoundingBox();
        box = first ? r : box.unionWithRect(r);
        first = false;
    }
    if (first)
        return Rect(getPosition().x, getPosition().y, 0, 0);
    // Into the parent's space.
    const Mat4& toParent = getNodeToParentTransform();
    // The node may be rotated or scaled, so all four corners are transformed and boxed again. A 2
    // by 2 box turned by 45 degrees becomes about 2.83 wide and high.
    Vec3 corners[4] = {Vec3(box.getMinX(), box.getMinY(), 0), Vec3(box.getMaxX(), box.getMinY(), 0),
                       Vec3(box.getMinX(), box.getMaxY(), 0), Vec3(box.getMaxX(), box.getMaxY(), 0)};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        Vec3 p;
        toParent.transformPoint(corners[i], &p);
        minX = i == 0 ? p.x : std::min(minX, p.x);
        minY = i == 0 ? p.y : std::min(minY, p.y);
        maxX = i == 0 ? p.x : std::max(maxX, p.x);
        maxY = i == 0 ? p.y : std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Stores the negated lower-left corner, the shift that would bring it to the origin: a corner at
// (-30, -5) gives (30, 5). The value stands until the next call and does not follow the animation.
void Armature::updateOffsetPoint() {
    bool first = true;
    Rect box;
    for (Bone* bone : _boneList) {
        if (!bone->getDisplayRenderNode())
            continue;
        const Rect r = bone->getDisplayManager()->getBoundingBox();
        box = first ? r : box.unionWithRect(r);
        first = false;
    }
    _offsetPoint = first ? Vec2() : Vec2(-box.getMinX(), -box.getMinY());
}

} // namespace studio
} // namespace engine
