#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/studio/armature/ArmatureData.h"
#include "engine/studio/armature/ProcessBase.h"

namespace engine {
namespace studio {

class Armature;
class Bone;

enum class MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

// Plays an armature's movements. The armature's update steps it: the clock
// runs at the movement's frame rate x its scale x the speed scale x the
// process scale, and each bone's tween poses its bone at the clock's frame. Movement and frame
// events are sent after every bone has been posed.
class ArmatureAnimation : public ProcessBase {
public:
    using MovementCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameCallback = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);
    ArmatureAnimation() = default;
    ~ArmatureAnimation() override;

    virtual bool init(Armature* armature);

    // durationTo: blend frames (-1: the movement's); loop: -1 the
    // movement's, 0 once, above 0 looping.
    virtual void play(const std::string& animationName, int durationTo = -1, int loop = -1);
    virtual void playWithIndex(int animationIndex, int durationTo = -1, int loop = -1);
    virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

    void setSpeedScale(float speedScale) { _speedScale = speedScale; }
    float getSpeedScale() const { return _speedScale; }
    AnimationData* getAnimationData() const { return _animationData; }
    void setAnimationData(AnimationData* data);
    std::string getCurrentMovementID() const;
    ssize_t getMovementCount() const;
    MovementData* getCurrentMovementData() const { return _movementData; }
    Armature* getArmature() const { return _armature; }

    // Replacing a callback drops the old one (and what it holds) at once,
    // or after its call when it replaces itself.
    void setMovementEventCallFunc(MovementCallback callback) {
        _movementCallback = callback ? std::make_shared<const MovementCallback>(std::move(callback)) : nullptr;
    }
    void setFrameEventCallFunc(FrameCallback callback) {
        _frameCallback = callback ? std::make_shared<const FrameCallback>(std::move(callback)) : nullptr;
    }

    // Clears the armature pointer when the armature goes (it does not hold it).
    void detachArmature() { _armature = nullptr; }

private:
    struct PendingEvent {
        bool movement;
        MovementEventType type;
        std::string name;
        Bone* bone;
        int originFrame;
        int currentFrame;
    };

    void startMovement(MovementData* movement, int durationTo, int loop);
    void poseBones();
    void collectFrameEvents(float from, float to, bool includeFrom);
    void queueMovementEvent(MovementEventType type);
    void dispatchEvents();
    void playNextInList();

    Armature* _armature = nullptr;           // owns this animation
    AnimationData* _animationData = nullptr; // held
    MovementData* _movementData = nullptr;   // held
    float _speedScale = 1.0f;
    int _loop = 0;            // 0 once, else looping
    int _durationTo = 0;      // blend frames left to run
    float _blendFrame = 0.0f; // frames of blending done
    bool _startPending = false;
    std::vector<std::string> _movementList;
    bool _movementListLoop = false;
    int _movementListDurationTo = -1;
    std::size_t _movementIndex = 0;
    bool _onMovementList = false;
    std::vector<PendingEvent> _events;
    std::shared_ptr<const MovementCallback> _movementCallback;
    std::shared_ptr<const FrameCallback> _frameCallback;
};

} // namespace studio
} // namespace engine
