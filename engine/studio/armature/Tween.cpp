/*
 * Poses one bone from the key frames of its movement. play stores the movement and the start pose;
 * setFrame then finds the key frame in force, interpolates towards the next one, mixes in the
 * start pose while blending and writes the result to the bone's tween data. The display, blend
 * function and other extras are touched only when the key frame changes, which two remembered
 * indices track. No clock runs here: callers supply each frame, and without a movement from play
 * setFrame leaves the bone as it is.
 */
#include "engine/studio/armature/Tween.h"

#include <algorithm>

#include "engine/studio/armature/Armature.h"
#include "engine/studio/armature/ArmatureAnimation.h"
#include "engine/studio/armature/Bone.h"
#include "engine/studio/armature/DisplayManager.h"

namespace engine {
namespace studio {

namespace {
float tweenLerp(float from, float to, float t) { return from + (to - from) * t; }

void tweenPoseOf(const BaseData& data, TweenPose* out) { *out = data; }

// The cast limits the assignment to the pose part, so whatever else the target holds is kept.
void tweenPoseInto(const TweenPose& pose, BaseData* out) { static_cast<TweenPose&>(*out) = pose; }

bool tweenHasEventKeyFrame(const MovementBoneData& frames) {
    for (const FrameData* key : frames.frameList)
        if (!key->strEvent.empty())
            return true;
    return false;
}

// What a key frame passes on besides its pose (null: a blended pose, which
// passes on the defaults).
void tweenKeyExtrasInto(const FrameData* key, FrameData* out) {
    if (key) {
        out->duration = key->duration;
        out->displayIndex = key->displayIndex;
        out->tweenEasing = key->tweenEasing;
        // An empty list must still be copied over a filled one, or the previous key's parameters
        // would linger; only empty over empty is skipped.
        if (!(key->easingParams.empty() && out->easingParams.empty()))
            out->easingParams = key->easingParams;
        out->isTween = key->isTween;
        out->blendFunc = key->blendFunc;
    } else {
        out->duration = 1;
        out->displayIndex = 0;
        out->tweenEasing = LINEAR;
        out->easingParams.clear();
        out->isTween = true;
        out->blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

// Key frame values are offsets from the bind pose: position and skew add,
// scale multiplies, colour replaces.
template <typename Pose>
__attribute__((always_inline)) inline void tweenMix(const Pose& from, const Pose& to, float t, TweenPose* out) {
    out->x = tweenLerp(from.x, to.x, t);
    out->y = tweenLerp(from.y, to.y, t);
    out->skewX = tweenLerp(from.skewX, to.skewX, t);
    out->skewY = tweenLerp(from.skewY, to.skewY, t);
    out->scaleX = tweenLerp(from.scaleX, to.scaleX, t);
    out->scaleY = tweenLerp(from.scaleY, to.scaleY, t);
    // One end using colour is enough, so a change to or from a key without it is still applied.
    out->isUseColorInfo = from.isUseColorInfo || to.isUseColorInfo;
    // Equal colours (the usual case) tween to themselves: the rounding below
    // gives back any channel value from 0 to 65535 unchanged.
    if (((from.a ^ to.a) | (from.r ^ to.r) | (from.g ^ to.g) | (from.b ^ to.b)) == 0 &&
        ((from.a | from.r | from.g | from.b) & ~0xFFFF) == 0) {
        out->a = from.a;
        out->r = from.r;
        out->g = from.g;
        out->b = from.b;
        return;
    }
    // Adding 0.5 before the cast rounds to the nearest value: halfway from 0 to 255 is 127.5,
    // which becomes 128.
    out->a = static_cast<int>(tweenLerp(static_cast<float>(from.a), static_cast<float>(to.a), t) + 0.5f);
    out->r = static_cast<int>(tweenLerp(static_cast<float>(from.r), static_cast<float>(to.r), t) + 0.5f);
    out->g = static_cast<int>(tweenLerp(static_cast<float>(from.g), static_cast<float>(to.g), t) + 0.5f);
    out->b = static_cast<int>(tweenLerp(static_cast<float>(from.b), static_cast<float>(to.b), t) + 0.5f);
}

// The key frame in force at frame and the pose it gives there; -1 (out left
// alone) when the movement has no key frames for the bone. Inline: it runs
// for every bone every frame.
__attribute__((always_inline)) inline int tweenPoseAt(const MovementBoneData* movementBoneData, int tweenEasing,
                                                      float frame, TweenPose* out) {
    if (!movementBoneData || movementBoneData->frameList.empty())
        return -1;
    const auto& frames = movementBoneData->frameList;
    const std::size_t count = frames.size();
    FrameData* const* keys = frames.data().data();
    // The scan stops at the first later key, so the list must be in ascending frameID order. With
    // keys at 0, 10 and 30, frame 12 gives index 1; a frame before the first key stays at index 0.
    std::size_t index = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (static_cast<float>(keys[i]->frameID) <= frame)
            index = i;
        else
            break;
    }
    const FrameData* key = keys[index];
    const FrameData* next = index + 1 < count ? keys[index + 1] : nullptr;
    const float span = next ? static_cast<float>(next->frameID - key->frameID) : 0.0f;
    // The key's pose is held after the last key, before the first, or when the key does not tween.
    // Two keys on the same frame end here too, which keeps the division below from having a zero
    // span.
    if (!next || !key->isTween || frame < static_cast<float>(key->frameID) || span <= 0.0f) {
        tweenPoseOf(*key, out);
        return static_cast<int>(index);
    }
    // An easing set for the whole movement overrides the key's own, except for these two values,
    // which leave the choice to the key.
    const int easing = tweenEasing == TWEEN_EASING_NEXT || tweenEasing == LINEAR ? key->tweenEasing : tweenEasing;
    // With keys at 10 and 30, frame 15 gives 5 / 20 = 0.25.
    const float progress = (frame - static_cast<float>(key->frameID)) / span;
    const float t = easing == LINEAR ? progress : tweenEase(easing, progress);
    // The mix sets every field but these two, which stay the key frame's.
    out->zOrder = key->zOrder;
    out->tweenRotate = key->tweenRotate;
    tweenMix(*key, *next, t, out);
    return static_cast<int>(index);
}

} // namespace

// Const so that hasEventKeyFrames can call it; only the mutable cache changes. The movement must
// not be null, which that caller has checked.
bool Tween::recountEventKeyFrames() const {
    _eventScanLength = _movementBoneData->frameList.size();
    _eventKeyFrames = tweenHasEventKeyFrame(*_movementBoneData);
    return _eventKeyFrames;
}

Tween* Tween::create(Bone* bone) {
    auto* tween = new Tween();
    if (!tween->init(bone)) {
        delete tween;
        return nullptr;
    }
    tween->autorelease();
    return tween;
}

Tween::~Tween() {
    if (_animation)
        _animation->release();
    if (_movementBoneData)
        _movementBoneData->release();
}

bool Tween::init(Bone* bone) {
    _bone = bone;
    ArmatureAnimation* animation = nullptr;
    // A bone outside an armature leaves the tween without an animation until setAnimation supplies
    // one.
    if (bone && bone->getArmature())
        animation = bone->getArmature()->getAnimation();
    setAnimation(animation);
    return true;
}

void Tween::setAnimation(ArmatureAnimation* animation) {
    if (animation == _animation)
        return;
    if (animation)
        animation->retain();
    if (_animation)
        _animation->release();
    _animation = animation;
}

void Tween::play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing) {
    // Retained first, so restarting the movement already held cannot free it in between.
    if (movementBoneData)
        movementBoneData->retain();
    if (_movementBoneData)
        _movementBoneData->release();
    _movementBoneData = movementBoneData;
    _durationTo = durationTo;
    _rawDuration = durationTween;
    _loop = loop;
    _tweenEasing = tweenEasing;
    _lastKeyIndex = -1;
    // Neither reset value can equal an index that setFrame computes, so its first step applies
    // both the display and the extras. This one is -2 because -1 already means the defaults are in
    // place.
    _extrasKeyIndex = -2;
    _eventScanLength = 0;
    _eventKeyFrames = movementBoneData && tweenHasEventKeyFrame(*movementBoneData);
    if (movementBoneData)
        _eventScanLength = movementBoneData->frameList.size();
    // Blending starts from the last computed pose, even when the previous movement was cut off
    // midway.
    _from = _current;
    _isPlaying = true;
    _isPause = false;
    _isComplete = false;
}

void Tween::gotoAndPlay(int frameIndex) {
    // Full blend jumps straight to the movement's pose and ignores the start pose.
    setFrame(static_cast<float>(frameIndex), 1.0f);
    _isPlaying = true;
    _isPause = false;
    _isComplete = false;
}

void Tween::gotoAndPause(int frameIndex) {
    setFrame(static_cast<float>(frameIndex), 1.0f);
    _isPlaying = false;
    _isPause = true;
}

void Tween::applyKeyFrame(int keyIndex) {
    if (!_bone || keyIndex < 0)
        return;
    const FrameData* key = _movementBoneData->frameList.at(static_cast<std::size_t>(keyIndex));
    DisplayManager* displays = _bone->getDisplayManager();
    // A forced display outranks the key frames until a later change is made without force.
    if (displays && !displays->isForceChangeDisplay())
        displays->changeDisplayWithIndex(key->displayIndex, false);
    if (key->blendFunc != _bone->getBlendFunc())
        _bone->setBlendFunc(key->blendFunc);
}

void Tween::setFrame(float frame, float blend) {
    if (!_bone || _bone->isIgnoreMovementBoneData())
        return;
    _currentFrame = frame;
    _curFrameIndex = static_cast<int>(frame);
    int keyIndex;
    FrameData* key = nullptr; // the key frame whose extras the bone takes; none while blending
    // At full blend the pose goes straight into _current. Otherwise it goes into a temporary
    // first, because _current receives the mix.
    if (blend >= 1.0f) {
        keyIndex = tweenPoseAt(_movementBoneData, _tweenEasing, frame, &_current);
        if (keyIndex < 0)
            return; // the movement does not move this bone
        key = _movementBoneData->frameList.at(static_cast<std::size_t>(keyIndex));
    } else {
        TweenPose target;
        keyIndex = tweenPoseAt(_movementBoneData, _tweenEasing, frame, &target);
        if (keyIndex < 0)
            return;
        // Mixing from the fixed start pose makes the result depend on the share alone: x going
        // from 0 to 40 is 10 at a share of 0.25, whatever steps came before. Negative shares count
        // as 0.
        tweenMix(_from, target, std::max(0.0f, blend), &_current);
        // tweenMix does not write these two fields, so they need values of their own here.
        _current.zOrder = target.zOrder;
        _current.tweenRotate = 0.0f;
    }
    // Showing another display may reach scripts, which may drop the movement.
    FrameData* held = nullptr;
    if (keyIndex != _lastKeyIndex) {
        _lastKeyIndex = keyIndex;
        // The key is read again for the extras after applyKeyFrame, so it needs its own reference
        // until then.
        held = key;
        if (held)
            held->retain();
        applyKeyFrame(keyIndex);
    }
    FrameData* tweenData = _bone->getTweenData();
    tweenPoseInto(_current, tweenData);
    // The extras (what is not pose) change only with the key frame.
    const int extrasKeyIndex = key ? keyIndex : -1;
    if (extrasKeyIndex != _extrasKeyIndex) {
        _extrasKeyIndex = extrasKeyIndex;
        tweenKeyExtrasInto(key, tweenData);
    }
    if (held)
        held->release();
    // The bone is refreshed last, once pose and extras are both in its tween data.
    _bone->setTransformDirty(true);
    _bone->updateZOrder();
    if (tweenData->isUseColorInfo) // nothing to apply otherwise
        _bone->updateColor();
}

} // namespace studio
} // namespace engine
