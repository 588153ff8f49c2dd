#pragma once

#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/Protocols.h"
#include "engine/base/Map.h"
#include "engine/studio/armature/ArmatureData.h"
#include "engine/studio/armature/Bone.h"

namespace engine {
namespace studio {

class ArmatureAnimation;
class BatchNode;

// A skeleton of bones built from armature data, with the animation that
// plays its movements. While running, its update steps the animation and
// then composes the bone transforms from root to leaves.
class Armature : public Node, public BlendProtocol {
public:
    static Armature* create();
    // The armature of that name in the data manager; null when unknown.
    static Armature* create(const std::string& name);
    // A nested armature shown by parentBone.
    static Armature* create(const std::string& name, Bone* parentBone);
    Armature();
    ~Armature() override;

    bool init() override;
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);

    // parentName empty: a root bone.
    virtual void addBone(Bone* bone, const std::string& parentName);
    virtual Bone* getBone(const std::string& name) const;
    virtual void changeBoneParent(Bone* bone, const std::string& parentName);
    virtual void removeBone(Bone* bone, bool recursion);
    const Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    // The top-most bone whose display holds the point (world coordinates).
    virtual Bone* getBoneAtPoint(float x, float y) const;

    virtual void setAnimation(ArmatureAnimation* animation);
    virtual ArmatureAnimation* getAnimation() const { return _animation; }
    virtual void setArmatureData(ArmatureData* data);
    virtual ArmatureData* getArmatureData() const { return _armatureData; }
    virtual void setBatchNode(BatchNode* batchNode) { _batchNode = batchNode; }
    virtual BatchNode* getBatchNode() const { return _batchNode; }
    virtual void setParentBone(Bone* parentBone) { _parentBone = parentBone; }
    virtual Bone* getParentBone() const { return _parentBone; }
    virtual void setVersion(float version) { _version = version; }
    virtual float getVersion() const { return _version; }
    virtual bool getArmatureTransformDirty() const { return _armatureTransformDirty; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // The lower-left corner of the bones' displays, in armature space.
    virtual void updateOffsetPoint();
    virtual const Vec2& getOffsetPoints() const { return _offsetPoint; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Composes the bone transforms (parents first).
    void updateBones();
    Rect getBoundingBox() const override;

    // Root bones, in the order added.
    const Vector<Bone*>& getTopBones() const { return _topBones; }
    // Every bone, in the order added (parents before their children).
    const Vector<Bone*>& getBoneList() const { return _boneList; }

private:
    Bone* createBone(const std::string& boneName);

    ArmatureData* _armatureData = nullptr;   // held
    ArmatureAnimation* _animation = nullptr; // held
    BatchNode* _batchNode = nullptr;         // not held
    Bone* _parentBone = nullptr;             // not held: the bone holds this armature
    Map<std::string, Bone*> _boneDic;
    Vector<Bone*> _topBones;
    Vector<Bone*> _boneList;
    float _version = 0.0f;
    bool _armatureTransformDirty = true;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 _offsetPoint;
    std::vector<Bone*> _boneStack; // kept between updates to save allocations
};

} // namespace studio
} // namespace engine
