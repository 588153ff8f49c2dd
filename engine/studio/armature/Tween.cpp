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

// Key frame values are offsets from the bind pose: position and skew add,
// scale multiplies, colour replaces.
void tweenMix(const FrameData& from, const FrameData& to, float t, FrameData* out) {
    out->x = tweenLerp(from.x, to.x, t);
    out->y = tweenLerp(from.y, to.y, t);
    out->skewX = tweenLerp(from.skewX, to.skewX, t);
    out->skewY = tweenLerp(from.skewY, to.skewY, t);
    out->scaleX = tweenLerp(from.scaleX, to.scaleX, t);
    out->scaleY = tweenLerp(from.scaleY, to.scaleY, t);
    out->isUseColorInfo = from.isUseColorInfo || to.isUseColorInfo;
    out->a = static_cast<int>(tweenLerp(static_cast<float>(from.a), static_cast<float>(to.a), t) + 0.5f);
    out->r = static_cast<int>(tweenLerp(static_cast<float>(from.r), static_cast<float>(to.r), t) + 0.5f);
    out->g = static_cast<int>(tweenLerp(static_cast<float>(from.g), static_cast<float>(to.g), t) + 0.5f);
    out->b = static_cast<int>(tweenLerp(static_cast<float>(from.b), static_cast<float>(to.b), t) + 0.5f);
}
} // namespace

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

void Tween::play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                 int tweenEasing) {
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
    _from.copy(&_current);
    _isPlaying = true;
    _isPause = false;
    _isComplete = false;
}

void Tween::gotoAndPlay(int frameIndex) {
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

void Tween::poseAt(float frame, FrameData* out, int* keyIndex) const {
    *keyIndex = -1;
    const FrameData rest;
    out->copy(&rest);
    if (!_movementBoneData || _movementBoneData->frameList.empty())
        return;
    const auto& frames = _movementBoneData->frameList;
    std::size_t index = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (static_cast<float>(frames.at(i)->frameID) <= frame)
            index = i;
        else
            break;
    }
    const FrameData* key = frames.at(index);
    *keyIndex = static_cast<int>(index);
    out->copy(key);
    out->zOrder = key->zOrder;
    if (index + 1 >= frames.size() || !key->isTween || frame < static_cast<float>(key->frameID))
        return;
    const FrameData* next = frames.at(index + 1);
    const float span = static_cast<float>(next->frameID - key->frameID);
    if (span <= 0.0f)
        return;
    const int easing = _tweenEasing == TWEEN_EASING_NEXT || _tweenEasing == LINEAR ? key->tweenEasing : _tweenEasing;
    const float t = tweenEase(easing, (frame - static_cast<float>(key->frameID)) / span);
    tweenMix(*key, *next, t, out);
}

void Tween::applyKeyFrame(int keyIndex) {
    if (!_bone || keyIndex < 0)
        return;
    const FrameData* key = _movementBoneData->frameList.at(static_cast<std::size_t>(keyIndex));
    DisplayManager* displays = _bone->getDisplayManager();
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
    FrameData target;
    int keyIndex = -1;
    poseAt(frame, &target, &keyIndex);
    if (keyIndex < 0)
        return; // the movement does not move this bone
    if (blend < 1.0f) {
        FrameData blended;
        tweenMix(_from, target, std::max(0.0f, blend), &blended);
        blended.zOrder = target.zOrder;
        target.copy(&blended);
    }
    if (keyIndex != _lastKeyIndex) {
        _lastKeyIndex = keyIndex;
        applyKeyFrame(keyIndex);
    }
    _current.copy(&target);
    FrameData* tweenData = _bone->getTweenData();
    tweenData->copy(&target);
    _bone->setTransformDirty(true);
    _bone->updateZOrder();
    _bone->updateColor();
}

void Tween::keyFramesPassed(float from, float to, bool includeFrom, std::vector<FrameData*>* out) const {
    if (!_movementBoneData || !_bone || _bone->isIgnoreMovementBoneData())
        return;
    for (FrameData* key : _movementBoneData->frameList) {
        if (key->strEvent.empty())
            continue;
        const float at = static_cast<float>(key->frameID);
        if ((at > from || (includeFrom && at == from)) && at <= to)
            out->push_back(key);
    }
}

} // namespace studio
} // namespace engine
