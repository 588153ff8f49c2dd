#pragma once

#include <cstddef>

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
    virtual void play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing);
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);

    // The animation whose clock steps this tween; held.
    ArmatureAnimation* getAnimation() const { return _animation; }
    void setAnimation(ArmatureAnimation* animation);

    MovementBoneData* getMovementBoneData() const { return _movementBoneData; }
    // Whether a key frame of the movement carries an event. Counted when the
    // movement starts and again when its list of key frames changes length
    // (scripts can add key frames but cannot set their events).
    bool hasEventKeyFrames() const {
        if (!_movementBoneData)
            return false;
        return _movementBoneData->frameList.size() == _eventScanLength ? _eventKeyFrames : recountEventKeyFrames();
    }
    Bone* getBone() const { return _bone; }

    // Poses the bone at a (fractional) movement frame; blend is the share of
    // the movement pose against the start pose, 1 once blending is over.
    void setFrame(float frame, float blend);

private:
    void applyKeyFrame(int keyIndex);
    bool recountEventKeyFrames() const;

    Bone* _bone = nullptr;                         // owns this tween
    ArmatureAnimation* _animation = nullptr;       // held
    MovementBoneData* _movementBoneData = nullptr; // held
    TweenPose _from;                               // pose when the movement started
    TweenPose _current;                            // pose after the last step
    int _durationTo = 0;
    int _loop = 0;
    int _tweenEasing = LINEAR;
    int _lastKeyIndex = -1;
    int _extrasKeyIndex = -2;                 // key frame whose extras the tween data holds (-1 defaults, -2 unknown)
    mutable std::size_t _eventScanLength = 0; // key frames when last counted
    mutable bool _eventKeyFrames = false;
};

} // namespace studio
} // namespace engine
