/*
 * Builds a bone tree and turns each bone's blended local pose into a skeleton-space matrix.
 * Samples are added to the bones first, then updateBoneMatrix walks down from the roots, and only
 * after that do getWorldMat and getSkinMatrix reflect the new pose. Samples pile up until
 * clearAnimationSamples, so they must be cleared between frames.
 */
#include "engine/3d/Bone3D.h"

namespace engine {

Bone3D* Bone3D::create(const std::string& name) {
    auto* bone = new Bone3D();
    bone->_name = name;
    bone->autorelease();
    return bone;
}

Bone3D* Bone3D::getChildBoneByIndex(int index) const {
    return index >= 0 && static_cast<size_t>(index) < _children.size() ? _children.at(index) : nullptr;
}

void Bone3D::addChildBone(Bone3D* bone) {
    if (!bone || bone->_parent)
        return;
    _children.pushBack(bone);
    bone->_parent = this;
}

// Dropping weights of zero or less keeps the divisor in getLocalPose above zero.
void Bone3D::addAnimationSample(const BonePose& pose, float weight) {
    if (weight > 0)
        _samples.emplace_back(pose, weight);
}

BonePose Bone3D::getLocalPose() const {
    // Running weighted blend: each sample pulls the pose by its share of the
    // weight so far. Weights below 1 in all leave the rest pose the remainder.
    float total = 0;
    for (const auto& sample : _samples)
        total += sample.second;
    BonePose pose = _rest;
    // The rest pose starts with whatever weight is missing from 1. Two samples of 0.25 start at
    // 0.5 and blend by 0.25/0.75 and then 0.25/1, ending as half rest and a quarter each. Weights
    // 3 and 1 start at 0, so the first blends by 1 and replaces the rest pose, and the result is
    // 3/4 and 1/4.
    float sofar = total < 1.0f ? 1.0f - total : 0.0f;
    for (const auto& sample : _samples) {
        sofar += sample.second;
        pose = BonePose::lerp(pose, sample.first, sample.second / sofar);
    }
    return pose;
}

void Bone3D::updateWorldMat(const Mat4* parentWorld) {
    const Mat4 local = getLocalPose().matrix();
    _world = parentWorld ? *parentWorld * local : local;
    for (auto* child : _children)
        child->updateWorldMat(&_world);
}

Skeleton3D* Skeleton3D::create() {
    auto* skeleton = new Skeleton3D();
    skeleton->autorelease();
    return skeleton;
}

// The range check precedes the push, so a parent must already be in the skeleton: the first bone
// can only be added with -1.
bool Skeleton3D::addBone(Bone3D* bone, int parentIndex) {
    if (!bone || parentIndex < -1 || parentIndex >= static_cast<int>(_bones.size()))
        return false;
    _bones.pushBack(bone);
    if (parentIndex < 0)
        _roots.pushBack(bone);
    else
        _bones.at(parentIndex)->addChildBone(bone);
    return true;
}

Bone3D* Skeleton3D::getBoneByIndex(unsigned int index) const {
    return index < static_cast<unsigned int>(_bones.size()) ? _bones.at(index) : nullptr;
}

// With duplicate names, the bone added first wins.
Bone3D* Skeleton3D::getBoneByName(const std::string& name) const {
    for (auto* bone : _bones)
        if (bone->getName() == name)
            return bone;
    return nullptr;
}

int Skeleton3D::getBoneIndex(Bone3D* bone) const {
    for (size_t i = 0; i < _bones.size(); ++i)
        if (_bones.at(i) == bone)
            return static_cast<int>(i);
    return -1;
}

Bone3D* Skeleton3D::getRootBone(int index) const {
    return index >= 0 && static_cast<size_t>(index) < _roots.size() ? _roots.at(index) : nullptr;
}

void Skeleton3D::updateBoneMatrix() {
    for (auto* root : _roots)
        root->updateWorldMat(nullptr);
}

} // namespace engine
