#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Vector.h"
#include "engine/studio/armature/ArmatureData.h"

namespace engine {
namespace studio {

class Armature;
class DisplayManager;
class Tween;

// Collision shapes of a bone; armatures here keep none.
class ColliderDetector : public Ref {};

// One bone of an armature. Bones are children of their armature's node
// (so the scene graph draws their displays), while the bone tree is kept
// by parent-bone links: a bone's node-to-parent transform is its transform
// in armature space, composed from the root bone down.
class Bone : public Node, public BlendProtocol {
public:
    static Bone* create();
    static Bone* create(const std::string& name);
    Bone();
    ~Bone() override;

    bool init() override;
    virtual bool init(const std::string& name);

    // ---- bone tree ------------------------------------------------------
    virtual void addChildBone(Bone* child);
    virtual void removeChildBone(Bone* bone, bool recursion);
    // Leaves the parent bone (and with recursion the armature, children too).
    void removeFromParent(bool recursion);
    virtual void setParentBone(Bone* parent);
    virtual Bone* getParentBone() const { return _parentBone; }
    const Vector<Bone*>& getChildBones() const { return _childBones; }

    // ---- displays -------------------------------------------------------
    void addDisplay(DisplayData* displayData, int index);
    void addDisplay(Node* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    DisplayManager* getDisplayManager() const { return _displayManager; }
    Node* getDisplayRenderNode();
    int getDisplayRenderNodeType();

    // ---- data and state -------------------------------------------------
    void setBoneData(BoneData* boneData);
    BoneData* getBoneData() const { return _boneData; }
    virtual void setArmature(Armature* armature);
    virtual Armature* getArmature() const { return _armature; }
    virtual void setChildArmature(Armature* childArmature);
    virtual Armature* getChildArmature() const { return _childArmature; }
    Tween* getTween() const { return _tween; }
    // The tween's current offset from the bind pose.
    FrameData* getTweenData() const { return _tweenData; }
    // The bone's pose in armature space after the last update.
    BaseData* getWorldInfo() const { return _worldInfo; }
    ColliderDetector* getColliderDetector() const { return nullptr; }

    void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    bool getIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
    bool isTransformDirty() const { return _boneTransformDirty; }
    void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    bool isBlendDirty() const { return _blendDirty; }
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Applies the tween's colour offset to the displays.
    void updateColor() override;
    // Bind z-order plus the tween's offset (inline: the tween calls it for
    // every bone every frame).
    void updateZOrder() {
        int z = _boneData ? _boneData->zOrder : 0;
        if (_tweenData)
            z += _tweenData->zOrder;
        if (z != _localZOrder)
            setLocalZOrder(z);
    }
    // Recomputes the armature-space transform from the parent bone's.
    void updateBoneTransform();

    // The bone's transform in armature space.
    Mat4 getNodeToArmatureTransform() const;
    // In the scene graph a bone hangs straight under its armature.
    const Mat4& getNodeToParentTransform() const override;
    using Node::getNodeToParentTransform;
    using Node::removeFromParent;

private:
    BoneData* _boneData = nullptr;             // held
    Armature* _armature = nullptr;             // owns this bone
    Armature* _childArmature = nullptr;        // held (also a display node)
    DisplayManager* _displayManager = nullptr; // held
    Tween* _tween = nullptr;                   // held
    FrameData* _tweenData = nullptr;           // held
    BaseData* _worldInfo = nullptr;            // held
    Bone* _parentBone = nullptr;               // not held: the parent holds its children
    Vector<Bone*> _childBones;
    bool _ignoreMovementBoneData = false;
    bool _boneTransformDirty = true;
    bool _blendDirty = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Mat4 _toArmature;
};

} // namespace studio
} // namespace engine
