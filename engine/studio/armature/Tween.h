#pragma once

#include "engine/studio/armature/ArmatureData.h"
#include "engine/studio/armature/ProcessBase.h"

namespace engine {
namespace studio {

class ArmatureAnimation;
class Bone;

// A bone's share of a movement: poses the bone at a movement frame from its
// key frames, blending from the pose it had when the movement started.
class Tween : public ProcessBase {
public:
    static Tween* create(Bone* bone);
    Tween() = default;
    ~Tween() override;

    virtual bool init(Bone* bone);

    // Starts the key frames of one bone; durationTo frames of blending from
    // the bone's current pose (0: none). loop and tweenEasing are kept for
    // the owner's clock, which steps this tween through setFrame.
    virtual void play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);

    // The animation whose clock steps this tween; held.
    ArmatureAnimation* getAnimation() const { return _animation; }
    void setAnimation(ArmatureAnimation* animation);

    MovementBoneData* getMovementBoneData() const { return _movementBoneData; }
    Bone* getBone() const { return _bone; }

    // Poses the bone at a (fractional) movement frame; blend is the share of
    // the movement pose against the start pose, 1 once blending is over.
    void setFrame(float frame, float blend);
    // Key frames whose start lies in (from, to], for frame events, in order.
    void keyFramesPassed(float from, float to, bool includeFrom, std::vector<FrameData*>* out) const;

private:
    void poseAt(float frame, FrameData* out, int* keyIndex) const;
    void applyKeyFrame(int keyIndex);

    Bone* _bone = nullptr;                        // owns this tween
    ArmatureAnimation* _animation = nullptr;      // held
    MovementBoneData* _movementBoneData = nullptr; // held
    FrameData _from;    // pose when the movement started
    FrameData _current; // pose after the last step
    int _durationTo = 0;
    int _loop = 0;
    int _tweenEasing = LINEAR;
    int _lastKeyIndex = -1;
};

} // namespace studio
} // namespace engine
