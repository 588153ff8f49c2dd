#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Vector.h"
#include "engine/studio/timeline/Timeline.h"

namespace engine {
namespace studio {
namespace timeline {

// A named frame range of a timeline action.
struct AnimationInfo {
    AnimationInfo() = default;
    AnimationInfo(const std::string& otherName, int otherStartIndex, int otherEndIndex)
        : name(otherName), startIndex(otherStartIndex), endIndex(otherEndIndex) {}

    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// The action tag an editor file gives a plain node, kept as its user object.
class ActionTimelineData : public Ref {
public:
    static ActionTimelineData* create(int actionTag);
    ActionTimelineData() = default;
    virtual bool init(int actionTag);
    void setActionTag(int actionTag) { _actionTag = actionTag; }
    int getActionTag() const { return _actionTag; }

private:
    int _actionTag = 0;
};

// The action tag of a node: a widget's own, else its ActionTimelineData's;
// -1 when it has none.
int actionTagOf(Node* node);

// An editor timeline action: timelines of key frames, each driving the node
// with its action tag under the target. Stepped at 60 frames a second times
// the time speed; at the end frame it calls the last-frame callback, then
// loops or stops. It never reports done: a stopped timeline can be played
// again while it stays on its target.
class ActionTimeline : public Action {
public:
    using FrameEventCallback = std::function<void(Frame*)>;
    using LastFrameCallback = std::function<void()>;

    static ActionTimeline* create();
    ActionTimeline() = default;
    ~ActionTimeline() override;

    virtual bool init();

    virtual void play(const std::string& animationName, bool loop);
    virtual void gotoFrameAndPlay(int startIndex);
    virtual void gotoFrameAndPlay(int startIndex, bool loop);
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    virtual void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    virtual void gotoFrameAndPause(int startIndex);
    virtual void pause();
    virtual void resume();
    virtual bool isPlaying() const { return _playing; }

    void setTimeSpeed(float speed) { _timeSpeed = speed; }
    float getTimeSpeed() const { return _timeSpeed; }
    void setDuration(int duration) { _duration = duration; }
    int getDuration() const { return _duration; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    virtual void setCurrentFrame(int frameIndex);
    int getCurrentFrame() const { return _currentFrame; }

    virtual void addTimeline(Timeline* timeline);
    virtual void removeTimeline(Timeline* timeline);
    const Vector<Timeline*>& getTimelines() const { return _timelines; }

    virtual void addAnimationInfo(const AnimationInfo& animationInfo);
    virtual void removeAnimationInfo(const std::string& animationName);
    virtual bool IsAnimationInfoExists(const std::string& animationName) const;
    // An empty info when there is none.
    virtual AnimationInfo getAnimationInfo(const std::string& animationName) const;
    const std::map<std::string, AnimationInfo>& getAnimationInfos() const { return _animationInfos; }

    // Replacing or clearing drops the old callback (after its call when it
    // replaces itself); a clone gets copies of the callbacks.
    void setFrameEventCallFunc(FrameEventCallback listener) {
        _frameEventListener = listener ? std::make_shared<const FrameEventCallback>(std::move(listener)) : nullptr;
    }
    void clearFrameEventCallFunc() { _frameEventListener = nullptr; }
    void setLastFrameCallFunc(LastFrameCallback listener) {
        _lastFrameListener = listener ? std::make_shared<const LastFrameCallback>(std::move(listener)) : nullptr;
    }
    void clearLastFrameCallFunc() { _lastFrameListener = nullptr; }
    // Called by event frames.
    void emitFrameEvent(Frame* frame);

    // ---- Action ---------------------------------------------------------
    ActionTimeline* clone() const override;
    ActionTimeline* reverse() const override { return nullptr; }
    void step(float delta) override;
    void startWithTarget(Node* target) override;
    bool isDone() const override { return false; }

private:
    void gotoFrame(int frameIndex);
    void stepToFrame(int frameIndex);
    void bindTimelinesTo(Node* root);
    void advanceOneFrame();

    Vector<Timeline*> _timelines;
    std::map<std::string, AnimationInfo> _animationInfos;
    int _duration = 0;
    float _time = 0.0f;
    float _timeSpeed = 1.0f;
    int _startFrame = 0;
    int _endFrame = 0;
    int _currentFrame = 0;
    bool _playing = false;
    bool _loop = false;
    std::shared_ptr<const FrameEventCallback> _frameEventListener;
    std::shared_ptr<const LastFrameCallback> _lastFrameListener;
};

} // namespace timeline
} // namespace studio
} // namespace engine
