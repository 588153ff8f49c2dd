#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "extras/touch/LuaEventNode.h"

// One target of the gesture in progress: the touched event node, the touch
// mode it had when the gesture began and, in single-touch mode, the touch
// it follows.
class LuaTouchTargetNode : public engine::Ref {
public:
    static LuaTouchTargetNode* create(LuaEventNode* eventNode);
    ~LuaTouchTargetNode() override;

    // The followed touch among these, or null.
    engine::Touch* findTouch(const std::vector<engine::Touch*>& touches) const;

    LuaEventNode* getEventNode() const { return _eventNode; }
    int getTouchMode() const { return _touchMode; }
    int getTouchId() const { return _touchId; }
    void setTouchId(int touchId) { _touchId = touchId; }

private:
    explicit LuaTouchTargetNode(LuaEventNode* eventNode);

    LuaEventNode* _eventNode;
    int _touchMode;
    int _touchId = 0;
};
