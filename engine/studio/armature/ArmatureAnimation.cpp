/*
 * Runs the clock of an armature's movements, counted in frames, and poses the bones from it.
 * Starting a movement resets the clock and hands each bone's tween its key frames; each update
 * then spends its time first on the blend into frame 0 and after that on the movement itself.
 * Events met on the way are queued and sent only when the clock and pose are settled, so callbacks
 * may start another movement. A finished movement hands over to the next in the list, if one is
 * being played.
 */
#include "engine/studio/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/studio/armature/Armature.h"
#include "engine/studio/armature/Bone.h"
#include "engine/studio/armature/Tween.h"

namespace engine {
namespace studio {

namespace {
// Passes of a looping movement handled one by one in a single step; a
// longer jump skips whole passes (their events would only repeat).
constexpr int kMaxPassesPerStep = 64;
} // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    auto* animation = new ArmatureAnimation();
    animation->init(armature);
    animation->autorelease();
    return animation;
}

ArmatureAnimation::~ArmatureAnimation() {
    if (_animationData)
        _animationData->release();
    if (_movementData)
        _movementData->release();
}

bool ArmatureAnimation::init(Armature* armature) {
    // Not retained: the armature holds this animation and detaches itself when it goes.
    _armature = armature;
    return true;
}

void ArmatureAnimation::setAnimationData(AnimationData* data) {
    if (data == _animationData)
        return;
    if (data)
        data->retain();
    if (_animationData)
        _animationData->release();
    _animationData = data;
}

std::string ArmatureAnimation::getCurrentMovementID() const {
    if (_isComplete || !_movementData)
        return "";
    return _movementData->name;
}

ssize_t ArmatureAnimation::getMovementCount() const { return _animationData ? _animationData->getMovementCount() : 0; }

// An unknown name changes nothing, so a running movement or list goes on. A known one ends the
// list.
void ArmatureAnimation::play(const std::string& animationName, int durationTo, int loop) {
    MovementData* movement = _animationData ? _animationData->getMovement(animationName) : nullptr;
    if (!movement) {
        log("ArmatureAnimation::play: no movement \"%s\"", animationName.c_str());
        return;
    }
    _onMovementList = false;
    startMovement(movement, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int loop) {
    if (!_animationData || animationIndex < 0 ||
        static_cast<std::size_t>(animationIndex) >= _animationData->movementNames.size()) {
        log("ArmatureAnimation::playWithIndex: no movement at %d", animationIndex);
        return;
    }
    play(_animationData->movementNames[static_cast<std::size_t>(animationIndex)], durationTo, loop);
}

// Unknown names are left out. If none remain, the current movement plays on, but the list is
// already empty and nothing follows it.
void ArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop) {
    _movementList.clear();
    for (const auto& name : movementNames)
        if (_animationData && _animationData->getMovement(name))
            _movementList.push_back(name);
    if (_movementList.empty())
        return;
    _movementListLoop = loop;
    _movementListDurationTo = durationTo;
    _movementIndex = 0;
    _onMovementList = true;
    // Each entry plays with loop 0, because only a completed movement leads to the next; the loop
    // argument is for the list as a whole.
    startMovement(_animationData->getMovement(_movementList[0]), durationTo, 0);
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop) {
    std::vector<std::string> names;
    if (_animationData)
        for (int index : movementIndexes)
            if (index >= 0 && static_cast<std::size_t>(index) < _animationData->movementNames.size())
                names.push_back(_animationData->movementNames[static_cast<std::size_t>(index)]);
    playWithNames(names, durationTo, loop);
}

// A negative durationTo or loop takes the movement's own setting, so loop -1 on a looping movement
// gives 1. Loop 0 means a single pass. The START event is only marked here and goes out with the
// next update.
void ArmatureAnimation::startMovement(MovementData* movement, int durationTo, int loop) {
    // Retained before the old one is released, as both may be the same movement when it is
    // restarted.
    movement->retain();
    if (_movementData)
        _movementData->release();
    _movementData = movement;
    _durationTo = std::max(0, durationTo < 0 ? movement->durationTo : durationTo);
    _loop = loop < 0 ? (movement->loop ? 1 : 0) : loop;
    _rawDuration = movement->duration;
    _currentFrame = 0.0f;
    _curFrameIndex = 0;
    _blendFrame = 0.0f;
    _isPlaying = true;
    _isPause = false;
    _isComplete = false;
    _startPending = true;
    if (!_armature)
        return;
    for (Bone* bone : _armature->getBoneList())
        bone->getTween()->play(movement->getMovementBoneData(bone->getName()), _durationTo, movement->durationTween,
                               _loop, movement->tweenEasing);
}

// Clamps to the movement: with a duration of 30, frame 45 becomes 30 and -3 becomes 0. A key frame
// event exactly on the target is not sent, because the next step collects only what lies after it;
// after a jump to 10 the first candidate is 11.
void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (!_movementData)
        return;
    _currentFrame = static_cast<float>(std::max(0, std::min(frameIndex, _movementData->duration)));
    _curFrameIndex = static_cast<int>(_currentFrame);
    // Counts the blend as done, so that the target frame shows at full weight.
    _blendFrame = static_cast<float>(_durationTo);
    _startPending = false;
    _isPlaying = true;
    _isPause = false;
    _isComplete = false;
    // Posed and composed right away, so the jump shows even when a pause follows, as in
    // gotoAndPause.
    poseBones();
    if (_armature)
        _armature->updateBones();
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    pause();
}

void ArmatureAnimation::pause() { ProcessBase::pause(); }

void ArmatureAnimation::resume() { ProcessBase::resume(); }

void ArmatureAnimation::stop() {
    ProcessBase::stop();
    _onMovementList = false;
    _startPending = false;
}

// During the blend the tweens get frame 0 with a growing weight: 4 of 10 blend frames give 0.4.
// Afterwards they get the current frame with weight 1.
void ArmatureAnimation::poseBones() {
    if (!_armature || !_movementData)
        return;
    const bool blending = _durationTo > 0 && _blendFrame < static_cast<float>(_durationTo);
    const float blend = blending ? _blendFrame / static_cast<float>(_durationTo) : 1.0f;
    const float frame = blending ? 0.0f : _currentFrame;
    for (Bone* bone : _armature->getBoneList())
        bone->getTween()->setFrame(frame, blend);
}

// The open start makes an event on the border of two steps fire once: an event at 5 belongs to (3,
// 5] and not to (5, 7]. A new pass includes its start, or events on frame 0 would be lost.
void ArmatureAnimation::collectFrameEvents(float from, float to, bool includeFrom) {
    if (!_armature)
        return;
    struct Found {
        int frame;
        std::size_t order;
        Bone* bone;
        FrameData* key;
    };
    std::vector<Found> found;
    std::size_t order = 0;
    // Key frames with an event whose start lies in (from, to], or [from, to]
    // with includeFrom. Runs every step over every key frame of every bone,
    // so it walks the lists in place.
    for (Bone* bone : _armature->getBoneList()) {
        const Tween* tween = bone->getTween();
        const MovementBoneData* frames = tween->getMovementBoneData();
        if (!frames || !tween->hasEventKeyFrames() || !tween->getBone() || tween->getBone()->isIgnoreMovementBoneData())
            continue;
        for (FrameData* key : frames->frameList.data()) {
            if (key->strEvent.empty())
                continue;
            const float at = static_cast<float>(key->frameID);
            if ((at > from || (includeFrom && at == from)) && at <= to)
                found.push_back(Found{key->frameID, order++, bone, key});
        }
    }
    // Events of all bones go out by frame; on the same frame the order of the bone list holds.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.frame < b.frame; });
    const int current = static_cast<int>(to);
    for (const auto& f : found) {
        // Keeps the bone alive until dispatchEvents has sent the event and releases it.
        f.bone->retain();
        _events.push_back(PendingEvent{false, MovementEventType::START, f.key->strEvent, f.bone, f.frame, current});
    }
}

void ArmatureAnimation::queueMovementEvent(MovementEventType type) {
    _events.push_back(PendingEvent{true, type, _movementData ? _movementData->name : std::string(), nullptr, 0, 0});
}

// Moves to the next entry, or back to the first when the list loops. Names were checked when the
// list was set, but the animation data may have changed since, so the lookup can still fail and
// then nothing starts.
void ArmatureAnimation::playNextInList() {
    if (!_onMovementList || _movementList.empty())
        return;
    ++_movementIndex;
    if (_movementIndex >= _movementList.size()) {
        if (!_movementListLoop) {
            _onMovementList = false;
            return;
        }
        _movementIndex = 0;
    }
    MovementData* next = _animationData ? _animationData->getMovement(_movementList[_movementIndex]) : nullptr;
    if (next)
        startMovement(next, _movementListDurationTo, 0);
}

void ArmatureAnimation::update(float dt) {
    if (!_isPlaying || _isPause || !_movementData || !_armature)
        return;
    // Callbacks sent below may drop the last reference to this animation.
    retain();
    MovementData* movement = _movementData;
    movement->retain();
    // Seconds become frames: 0.05 s at a frame rate of 60 with all scales 1 advance 3 frames.
    float advance = dt * movement->frameRate * movement->scale * _speedScale * _processScale;
    if (!(advance >= 0.0f)) // a negative or NaN scale stands the clock still
        advance = 0.0f;
    // Tells that the movement enters its start frame in this step, so that events on that frame
    // count. With a blend this waits until the blend is over.
    bool newPass = false;
    if (_startPending) {
        _startPending = false;
        queueMovementEvent(MovementEventType::START);
        newPass = _durationTo == 0;
    }
    if (_durationTo > 0 && _blendFrame < static_cast<float>(_durationTo)) {
        _blendFrame += advance;
        advance = 0.0f;
        if (_blendFrame >= static_cast<float>(_durationTo)) {
            // What the blend did not use goes to the movement: at 4 of 5 blend frames, a step of 3
            // ends the blend and starts the movement at frame 2.
            advance = _blendFrame - static_cast<float>(_durationTo);
            _blendFrame = static_cast<float>(_durationTo);
            newPass = true;
        }
    }
    const auto duration = static_cast<float>(movement->duration);
    float from = _currentFrame;
    float to = from + advance;
    bool completed = false;
    if (newPass || advance > 0.0f) {
        int passes = 0;
        // With duration 10, a looping step from 8 to 13 collects (8, 10], queues LOOP_COMPLETE and
        // goes on with [0, 3]. Ending exactly on 10 also wraps, to frame 0.
        while (to >= duration && !completed) {
            // A duration of 0 completes even when looping, since taking it off would never bring
            // the loop to an end.
            if (duration <= 0.0f || _loop == 0) {
                collectFrameEvents(from, duration, newPass);
                to = std::max(0.0f, duration);
                completed = true;
                break;
            }
            collectFrameEvents(from, duration, newPass);
            queueMovementEvent(MovementEventType::LOOP_COMPLETE);
            to -= duration;
            from = 0.0f;
            newPass = true;
            if (++passes >= kMaxPassesPerStep)
                to = std::fmod(to, duration);
        }
        if (!completed)
            collectFrameEvents(from, to, newPass);
        _currentFrame = to;
        _curFrameIndex = static_cast<int>(to);
    }
    poseBones();
    if (completed) {
        // Set before the events are sent, so a COMPLETE callback already sees the movement as
        // finished.
        _isComplete = true;
        _isPlaying = false;
        queueMovementEvent(MovementEventType::COMPLETE);
    }
    movement->release();
    dispatchEvents();
    // A callback that started another movement has cleared _isComplete, and the list must not play
    // over it.
    if (completed && _isComplete)
        playNextInList();
    release();
}

void ArmatureAnimation::dispatchEvents() {
    if (_events.empty())
        return; // most steps send nothing
    // The queue is emptied first, so events queued by a callback go into a fresh one and don't
    // disturb this loop.
    std::vector<PendingEvent> events;
    events.swap(_events);
    // A callback may detach the armature or drop its last reference, so the rest of the loop uses
    // this held pointer.
    Armature* armature = _armature;
    if (armature)
        armature->retain();
    for (auto& event : events) {
        if (event.movement) {
            // A copy: the callback may replace itself.
            std::shared_ptr<const MovementCallback> callback = _movementCallback;
            if (callback && armature)
                (*callback)(armature, event.type, event.name);
        } else {
            std::shared_ptr<const FrameCallback> callback = _frameCallback;
            if (callback)
                (*callback)(event.bone, event.name, event.originFrame, event.currentFrame);
            // Matches the retain in collectFrameEvents and is needed even when no callback is set.
            event.bone->release();
        }
    }
    if (armature)
        armature->release();
}

} // namespace studio
} // namespace engine
