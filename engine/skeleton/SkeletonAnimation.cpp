/*
 * Puts a skeleton, and for the animated node an animation state, behind scene nodes. Both creation
 * paths load the shared data first, then build the skeleton and the state from it. After onEnter
 * the scheduled update drives each step: the state advances and calls its listeners, then writes
 * the new pose into the skeleton. Most calls forwarded to the state or skeleton do nothing, or
 * return null or false, before initialisation.
 */
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {
namespace spine {

SkeletonRenderer* SkeletonRenderer::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                   float scale) {
    auto data = loadSkeleton(skeletonFile, atlasFile, scale);
    // A failed load returns before a node exists, so there is nothing to free.
    if (!data)
        return nullptr;
    auto* node = new SkeletonRenderer();
    node->initWithData(std::move(data));
    node->autorelease();
    return node;
}

bool SkeletonRenderer::initWithData(std::shared_ptr<const SkeletonData> data) {
    _data = std::move(data);
    // The skeleton starts in its setup pose with world values computed. A repeated call replaces
    // it, so pointers from getSkeleton must not be kept across one.
    _skeleton = std::make_unique<Skeleton>(_data);
    return true;
}

void SkeletonRenderer::setToSetupPose() {
    if (!_skeleton)
        return;
    _skeleton->setToSetupPose();
    // Resetting changes local values only; without this call, slot corners would still come from
    // the old pose. On an animated node the next update poses the bones and colours anew.
    _skeleton->updateWorldTransform();
}

void SkeletonRenderer::setBonesToSetupPose() {
    if (!_skeleton)
        return;
    _skeleton->setBonesToSetupPose();
    _skeleton->updateWorldTransform();
}

void SkeletonRenderer::setSlotsToSetupPose() {
    // No world update is needed, since slots hold only a colour and an attachment.
    if (_skeleton)
        _skeleton->setSlotsToSetupPose();
}

bool SkeletonRenderer::setSkin(const std::string& name) { return _skeleton && _skeleton->setSkin(name); }

bool SkeletonRenderer::getSlotCorners(const std::string& slotName, Vec2 corners[4]) const {
    // An index outside the slot list is rejected by getAttachmentCorners, so it is passed on
    // unchecked.
    return _skeleton && _skeleton->getAttachmentCorners(_data->findSlot(slotName), corners);
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                     float scale) {
    auto* node = new SkeletonAnimation();
    if (!initNode(node, skeletonFile, atlasFile, scale)) {
        // Deleted directly, because the node has not been handed to autorelease yet.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SkeletonAnimation::initNode(SkeletonAnimation* node, const std::string& skeletonFile, const std::string& atlasFile,
                                 float scale) {
    auto data = loadSkeleton(skeletonFile, atlasFile, scale);
    return data && node->initAnimation(std::move(data));
}

bool SkeletonAnimation::initAnimation(std::shared_ptr<const SkeletonData> data) {
    // The pointer is copied, not moved, and the state is built from the stored member. Skeleton
    // and state thus share one data object, so the bone and slot indices in the animations match
    // the skeleton.
    initWithData(data);
    _state = std::make_unique<AnimationState>(_data);
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return _state ? _state->setAnimation(track, name, loop) : nullptr;
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    return _state ? _state->addAnimation(track, name, loop, delay) : nullptr;
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float duration) {
    if (_state)
        _state->setMix(from, to, duration);
}

void SkeletonAnimation::clearTracks() {
    if (_state)
        _state->clearTracks();
}

void SkeletonAnimation::clearTrack(int track) {
    if (_state)
        _state->clearTrack(track);
}

void SkeletonAnimation::setStartListener(const std::function<void(int)>& listener) {
    // Replaces any earlier listener; there is one per kind for all tracks, told apart by the track
    // argument. Set before the state exists, it is dropped.
    if (_state)
        _state->listeners().start = listener;
}

void SkeletonAnimation::setEndListener(const std::function<void(int)>& listener) {
    if (_state)
        _state->listeners().end = listener;
}

void SkeletonAnimation::setCompleteListener(const std::function<void(int, int)>& listener) {
    if (_state)
        _state->listeners().complete = listener;
}

void SkeletonAnimation::setEventListener(const std::function<void(int, const EventData&)>& listener) {
    if (_state)
        _state->listeners().event = listener;
}

void SkeletonAnimation::onEnter() {
    SkeletonRenderer::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    if (!_state)
        return;
    // A listener may drop the last reference to the node: keep it alive through the step.
    retain();
    // The node's time scale multiplies with the state's own: 2 here and 0.5 there play at normal
    // speed. Applying after the update lets the pose include any animation change made by a
    // listener.
    _state->update(dt * _timeScale);
    _state->apply(*_skeleton);
    // Must stay last, as it may destroy the node; no member may be used after it.
    release();
}

} // namespace spine
} // namespace engine
