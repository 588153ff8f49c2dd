#pragma once

#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Vector.h"
#include "engine/studio/action/ActionFrame.h"

namespace engine {
namespace studio {

// The key frames of one widget (found by action tag under the root) in one
// UI action; plays them as a spawn of one sequence per frame type.
class ActionNode : public Ref {
public:
    ActionNode() = default;
    ~ActionNode() override;

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    void setUnitTime(float time) { _unitTime = time; }
    float getUnitTime() const { return _unitTime; }
    // The node whose subtree holds the widget (held).
    void setRoot(Node* root);
    // The driven node: set directly, else found under the root.
    void setActionNode(Node* node);
    Node* getActionNode();

    void insertFrame(int index, ActionFrame* frame);
    void addFrame(ActionFrame* frame);
    void deleteFrame(ActionFrame* frame);
    void clearAllFrame();
    const Vector<ActionFrame*>& getFrames(int frameType) const { return _frames[frameType]; }

    // Index of the last key frame of all types.
    int getLastFrameIndex() const;
    int getFirstFrameIndex() const;
    void playAction();
    void stopAction();
    bool isActionDoneOnce() const;
    // Poses the widget as it stands time seconds into the action.
    bool updateActionToTimeLine(float time);

private:
    ActionInterval* buildAction();

    int _actionTag = 0;
    float _unitTime = 0.1f;
    Node* _root = nullptr;     // held
    Node* _node = nullptr;     // held
    Action* _action = nullptr; // held while it runs
    Vector<ActionFrame*> _frames[kKeyframeMax];
};

} // namespace studio
} // namespace engine
