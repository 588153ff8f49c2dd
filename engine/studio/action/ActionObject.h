#pragma once

#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Vector.h"
#include "engine/studio/action/ActionNode.h"

namespace engine {
namespace studio {

// A named UI action of a widget file: its action nodes, a unit time (the
// seconds of one frame), looping, and a clock scheduled while it plays.
class ActionObject : public Ref {
public:
    ActionObject();
    ~ActionObject() override;

    void setName(const char* name) { _name = name ? name : ""; }
    const char* getName() const { return _name.c_str(); }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    void setUnitTime(float time);
    float getUnitTime() const { return _unitTime; }
    void setCurrentTime(float time) { _currentTime = time; }
    float getCurrentTime() const { return _currentTime; }
    float getTotalTime() const;
    bool isPlaying() const { return _playing; }

    // A null node is ignored.
    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);
    const Vector<ActionNode*>& getActionNodes() const { return _actionNodes; }

    void play();
    // func runs once the action has played through (each pass when looping).
    void play(CallFunc* func);
    void pause();
    void stop();
    void updateToFrameByTime(float time);
    // Advances the clock by dt seconds: done passes call the callback and
    // restart when looping.
    void simulationActionUpdate(float dt);

private:
    void scheduleClock();
    void unscheduleClock();

    std::string _name;
    bool _loop = false;
    bool _pause = false;
    bool _playing = false;
    float _unitTime = 0.1f;
    float _currentTime = 0.0f;
    Vector<ActionNode*> _actionNodes;
    CallFunc* _callback = nullptr; // held
    bool _clockScheduled = false;
};

} // namespace studio
} // namespace engine
