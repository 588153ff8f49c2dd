#pragma once

// Bones of a 3D skeleton. A bone keeps its rest pose (translation, rotation,
// scale), the inverse of its bind pose, and the animation samples blended
// into it this frame; Skeleton3D::updateBoneMatrix composes world matrices
// parent first.

#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/3d/BonePose.h"

namespace engine {

class Bone3D : public Ref {
public:
    static Bone3D* create(const std::string& name);

    const std::string& getName() const { return _name; }
    Bone3D* getParentBone() const { return _parent; }
    ssize_t getChildBoneCount() const { return static_cast<ssize_t>(_children.size()); }
    Bone3D* getChildBoneByIndex(int index) const;
    void addChildBone(Bone3D* bone);

    void setRestPose(const BonePose& pose) { _rest = pose; }
    const BonePose& getRestPose() const { return _rest; }
    void setInverseBindPose(const Mat4& m) { _inverseBindPose = m; }
    const Mat4& getInverseBindPose() const { return _inverseBindPose; }

    // Adds an animation sample with its weight for this frame; without any,
    // the bone stands in its rest pose.
    void addAnimationSample(const BonePose& pose, float weight);
    void clearAnimationSamples() { _samples.clear(); }
    // The local pose of this frame: the weighted samples, or the rest pose.
    BonePose getLocalPose() const;

    // World (skeleton space) matrix of the last updateBoneMatrix.
    const Mat4& getWorldMat() const { return _world; }
    // World matrix times inverse bind pose: what skinning applies to a vertex.
    Mat4 getSkinMatrix() const { return _world * _inverseBindPose; }
    void updateWorldMat(const Mat4* parentWorld);

private:
    std::string _name;
    Bone3D* _parent = nullptr; // weak: the parent owns its children
    Vector<Bone3D*> _children;
    BonePose _rest;
    Mat4 _inverseBindPose;
    Mat4 _world;
    std::vector<std::pair<BonePose, float>> _samples;
};

class Skeleton3D : public Ref {
public:
    static Skeleton3D* create();

    // Adds a bone under the bone at parentIndex (-1 for a root); false when
    // the parent index is out of range.
    bool addBone(Bone3D* bone, int parentIndex);
    ssize_t getBoneCount() const { return static_cast<ssize_t>(_bones.size()); }
    Bone3D* getBoneByIndex(unsigned int index) const;
    Bone3D* getBoneByName(const std::string& name) const;
    int getBoneIndex(Bone3D* bone) const;
    ssize_t getRootCount() const { return static_cast<ssize_t>(_roots.size()); }
    Bone3D* getRootBone(int index) const;
    // Composes every bone's world matrix from its local pose, parents first.
    void updateBoneMatrix();

private:
    Vector<Bone3D*> _bones;
    Vector<Bone3D*> _roots;
};

} // namespace engine
