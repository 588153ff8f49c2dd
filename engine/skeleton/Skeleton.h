#pragma once

// A posed skeleton: per bone its local values and world affine, per slot its
// colour and attachment, all reset to the setup pose on demand and changed by
// animations applied with a mix weight.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace spine {

struct Bone {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World affine: x' = a x + b y + worldX, y' = c x + d y + worldY.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct Slot {
    Color color;
    const RegionAttachment* attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& getData() const { return *_data; }
    std::vector<Bone>& bones() { return _bones; }
    const std::vector<Bone>& bones() const { return _bones; }
    std::vector<Slot>& slots() { return _slots; }
    const std::vector<Slot>& slots() const { return _slots; }

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // False (nothing changed) when the skeleton has no such skin.
    bool setSkin(const std::string& name);
    // Shows the named attachment of the skin (then of "default") in a slot; "" hides it.
    void setAttachment(int slot, const std::string& name);
    // World affines from the local values, parents first.
    void updateWorldTransform();
    // Corners of a slot's region in skeleton space (bottom left, bottom right,
    // top right, top left); false when the slot shows nothing.
    bool getAttachmentCorners(int slot, Vec2 corners[4]) const;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    const Skin* _skin = nullptr;
};

// Applies an animation at a time: bones and colours move from their current
// values toward the animation's by alpha; attachments switch when alpha is
// at least a half.
void applyAnimation(const AnimationData& animation, Skeleton& skeleton, float time, bool loop, float alpha);

} // namespace spine
} // namespace engine
