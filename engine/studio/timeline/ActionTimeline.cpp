/*
 * Plays key-frame timelines on the node tree under a target. step turns elapsed time into whole
 * frames, and advanceOneFrame hands each one to the timelines through stepToFrame; the play, pause
 * and set methods jump there through gotoFrame instead. Both routes share one playhead: the frame
 * range, _currentFrame, _playing and the leftover _time. Timelines get their nodes by action tag
 * when the action starts on a target, or when a timeline is added later. Set the duration before
 * using the gotoFrameAndPlay forms without an end frame, since they read it as the end.
 */
#include "engine/studio/timeline/ActionTimeline.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace studio {
namespace timeline {

namespace {
constexpr float kFrameTime = 1.0f / 60.0f;
// Frames stepped at most in one tick; a longer stall drops the rest of its
// time rather than freezing the frame.
constexpr int kMaxFramesPerStep = 6000;
} // namespace

ActionTimelineData* ActionTimelineData::create(int actionTag) {
    auto* data = new ActionTimelineData();
    data->init(actionTag);
    data->autorelease();
    return data;
}

bool ActionTimelineData::init(int actionTag) {
    _actionTag = actionTag;
    return true;
}

// The widget test comes first, so a widget's own tag wins even when its user object also holds a
// tag.
int actionTagOf(Node* node) {
    if (!node)
        return -1;
    if (auto* widget = dynamic_cast<ui::Widget*>(node))
        return widget->getActionTag();
    if (auto* data = dynamic_cast<ActionTimelineData*>(node->getUserObject()))
        return data->getActionTag();
    return -1;
}

ActionTimeline* ActionTimeline::create() {
    auto* action = new ActionTimeline();
    action->init();
    action->autorelease();
    return action;
}

// Timelines can outlive this action, so their back pointers are cleared here. The check spares a
// timeline that has since been handed to another action.
ActionTimeline::~ActionTimeline() {
    for (Timeline* timeline : _timelines)
        if (timeline->getActionTimeline() == this)
            timeline->setActionTimeline(nullptr);
}

bool ActionTimeline::init() { return true; }

// An unknown name leaves the current playback untouched.
void ActionTimeline::play(const std::string& animationName, bool loop) {
    auto it = _animationInfos.find(animationName);
    if (it == _animationInfos.end()) {
        log("ActionTimeline::play: no animation \"%s\"", animationName.c_str());
        return;
    }
    gotoFrameAndPlay(it->second.startIndex, it->second.endIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }

// Uses the duration as the end frame. With a duration of 30, a start of 50 is refused by the
// four-argument form and nothing changes.
void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) { gotoFrameAndPlay(startIndex, _duration, loop); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop) {
    if (endIndex < startIndex) {
        log("ActionTimeline::gotoFrameAndPlay: end frame %d is before start frame %d", endIndex, startIndex);
        return;
    }
    _startFrame = startIndex;
    _endFrame = endIndex;
    // Clamps into the range: for 10..40, a current frame of 55 becomes 40 and 5 becomes 10.
    _currentFrame = std::max(startIndex, std::min(currentFrameIndex, endIndex));
    _loop = loop;
    _playing = true;
    // Drops the leftover part of a frame, so the first frame of the new range lasts its full time.
    _time = 0.0f;
    gotoFrame(_currentFrame);
}

// Moves the start frame as well as the current one, but keeps _endFrame and _loop, which a later
// resume goes on using.
void ActionTimeline::gotoFrameAndPause(int startIndex) {
    _startFrame = _currentFrame = startIndex;
    _playing = false;
    _time = 0.0f;
    gotoFrame(_currentFrame);
}

void ActionTimeline::pause() { _playing = false; }

// Keeps _time and the current frame, so playback goes on from the very point where pause left it.
void ActionTimeline::resume() { _playing = true; }

// Both ends of the range are allowed, and _playing stays as it was. Before any range is set the
// range is 0..0, so only frame 0 is accepted.
void ActionTimeline::setCurrentFrame(int frameIndex) {
    if (frameIndex < _startFrame || frameIndex > _endFrame) {
        log("ActionTimeline::setCurrentFrame: frame %d is outside %d..%d", frameIndex, _startFrame, _endFrame);
        return;
    }
    _currentFrame = frameIndex;
    _time = 0.0f;
    gotoFrame(frameIndex);
}

void ActionTimeline::addTimeline(Timeline* timeline) {
    if (!timeline || _timelines.contains(timeline))
        return;
    _timelines.pushBack(timeline);
    timeline->setActionTimeline(this);
    // With a target already set, startWithTarget has run its search, so the new timeline must be
    // bound here. This looks up the nodes of the other timelines again too.
    if (_target)
        bindTimelinesTo(_target);
}

void ActionTimeline::removeTimeline(Timeline* timeline) {
    if (!timeline || !_timelines.contains(timeline))
        return;
    // Done before the erase, which may drop the last reference to the timeline.
    if (timeline->getActionTimeline() == this)
        timeline->setActionTimeline(nullptr);
    _timelines.eraseObject(timeline);
}

// The first info under a name wins; remove it before adding a changed one.
void ActionTimeline::addAnimationInfo(const AnimationInfo& animationInfo) {
    if (_animationInfos.count(animationInfo.name)) {
        log("ActionTimeline::addAnimationInfo: \"%s\" is already there", animationInfo.name.c_str());
        return;
    }
    _animationInfos[animationInfo.name] = animationInfo;
}

void ActionTimeline::removeAnimationInfo(const std::string& animationName) { _animationInfos.erase(animationName); }

bool ActionTimeline::IsAnimationInfoExists(const std::string& animationName) const {
    return _animationInfos.count(animationName) != 0;
}

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& animationName) const {
    auto it = _animationInfos.find(animationName);
    return it == _animationInfos.end() ? AnimationInfo() : it->second;
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
    // The local pointer keeps the function alive until its call returns, even if the listener
    // clears or replaces the member meanwhile.
    std::shared_ptr<const FrameEventCallback> listener = _frameEventListener; // it may replace itself
    if (listener && frame)
        (*listener)(frame);
}

// Copies the settings, callbacks, infos and timelines, but not the playhead or the target: the
// clone is stopped at frame 0 until it is played.
ActionTimeline* ActionTimeline::clone() const {
    auto* action = ActionTimeline::create();
    action->setDuration(_duration);
    action->setTimeSpeed(_timeSpeed);
    action->_animationInfos = _animationInfos;
    if (_frameEventListener)
        action->setFrameEventCallFunc(*_frameEventListener);
    if (_lastFrameListener)
        action->setLastFrameCallFunc(*_lastFrameListener);
    for (Timeline* timeline : _timelines)
        action->addTimeline(timeline->clone());
    return action;
}

// Searches the tree depth first for each timeline, root included. Tag -1 skips the search, because
// actionTagOf returns -1 for untagged nodes and the first of them would match.
void ActionTimeline::bindTimelinesTo(Node* root) {
    for (Timeline* timeline : _timelines) {
        Node* found = nullptr;
        if (timeline->getActionTag() != -1) {
            std::vector<Node*> pending{root};
            while (!pending.empty() && !found) {
                Node* node = pending.back();
                pending.pop_back();
                if (actionTagOf(node) == timeline->getActionTag()) {
                    found = node;
                    break;
                }
                // The stack is popped from the back, so the last child is visited first; among
                // siblings sharing a tag, the last one wins.
                for (Node* child : node->getChildren())
                    pending.push_back(child);
            }
        }
        // A failed search sets null, so a timeline does not keep driving a node of a former
        // target.
        timeline->setNode(found);
    }
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindTimelinesTo(target);
    // play may have been called before there was a target, when no nodes were bound; the jump is
    // repeated now that they are.
    if (_playing)
        gotoFrame(_currentFrame);
}

void ActionTimeline::gotoFrame(int frameIndex) {
    // Iterates over a copy, so a callback that adds or removes timelines does not upset the loop.
    Vector<Timeline*> timelines(_timelines);
    for (Timeline* timeline : timelines)
        timeline->gotoFrame(frameIndex);
}

void ActionTimeline::stepToFrame(int frameIndex) {
    Vector<Timeline*> timelines(_timelines);
    for (Timeline* timeline : timelines)
        timeline->stepToFrame(frameIndex);
}

// The end frame is applied before the callback runs, and a loop returns to the start within the
// same call. A range of 0..10 therefore repeats every 10 frames, not 11.
void ActionTimeline::advanceOneFrame() {
    ++_currentFrame;
    stepToFrame(_currentFrame);
    if (_currentFrame < _endFrame)
        return;
    std::shared_ptr<const LastFrameCallback> listener = _lastFrameListener; // it may replace itself
    if (listener)
        (*listener)();
    if (!_playing)
        return; // the callback stopped it
    if (_loop) {
        _currentFrame = _startFrame;
        gotoFrame(_currentFrame);
    } else {
        _playing = false;
    }
}

void ActionTimeline::step(float delta) {
    if (!_playing || !_target)
        return;
    // A callback may drop the last outside reference to this action; the extra one keeps it alive
    // until the loop is done.
    retain();
    // At speed 0.5 a delta of 0.05 s adds 0.025 s: one frame is stepped and about 0.0083 s stays
    // for the next tick.
    _time += delta * _timeSpeed;
    int frames = 0;
    // The small tolerance lets a delta that rounding left just under 1/60 s still count as a
    // frame. _playing is tested each time because a callback or the end frame can stop playback
    // midway.
    while (_playing && _time + 1e-6f >= kFrameTime) {
        _time -= kFrameTime;
        advanceOneFrame();
        if (++frames >= kMaxFramesPerStep) {
            _time = 0.0f;
            break;
        }
    }
    release();
}

} // namespace timeline
} // namespace studio
} // namespace engine
