#pragma once

#include <string>

#include "engine/sprites/Sprite.h"
#include "engine/studio/armature/ArmatureData.h"

namespace engine {
namespace studio {

class Bone;

// A sprite shown by a bone, placed by its skin data (its offset from the
// bone) with the texture's pivot as anchor.
class Skin : public Sprite {
public:
    static Skin* create();
    // Null when the image cannot be loaded.
    static Skin* create(const std::string& fileName);
    // Null when the sprite-frame cache has no such frame.
    static Skin* createWithSpriteFrameName(const std::string& spriteFrameName);
    Skin() = default;

    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);

    void setSkinData(const BaseData& skinData);
    const BaseData& getSkinData() const { return _skinData; }
    void setBone(Bone* bone) { _bone = bone; }
    Bone* getBone() const { return _bone; }
    const std::string& getDisplayName() const { return _displayName; }

    // Refreshes the cached transform after the skin data changed.
    void updateArmatureTransform();
    // The skin's transform in world space.
    Mat4 getNodeToWorldTransformAR() const;
    const Mat4& getNodeToParentTransform() const override;
    using Node::getNodeToParentTransform;

private:
    BaseData _skinData;
    Bone* _bone = nullptr; // the bone holds its displays
    std::string _displayName;
    mutable Mat4 _skinTransform;
};

} // namespace studio
} // namespace engine
