#pragma once

#include "engine/base/Ref.h"

namespace engine {
namespace studio {

// What an armature animation and a bone's tween share: a play state, a
// speed and the frame they stand at. Stepped by the armature's update.
class ProcessBase : public Ref {
public:
    ProcessBase() = default;

    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual void update(float dt) { static_cast<void>(dt); }

    bool isPause() const { return _isPause; }
    bool isComplete() const { return _isComplete; }
    bool isPlaying() const { return _isPlaying; }
    int getCurrentFrameIndex() const { return _curFrameIndex; }
    float getCurrentFrame() const { return _currentFrame; }
    int getRawDuration() const { return _rawDuration; }
    // Multiplies how fast the clock runs (2: twice as fast). The animation's
    // clock follows it; a tween is posed at its animation's frame and only keeps it.
    void setProcessScale(float scale) { _processScale = scale; }
    float getProcessScale() const { return _processScale; }

protected:
    float _processScale = 1.0f;
    bool _isComplete = true;
    bool _isPause = true;
    bool _isPlaying = false;
    float _currentFrame = 0.0f;
    int _curFrameIndex = 0;
    int _rawDuration = 0;
};

} // namespace studio
} // namespace engine
