#pragma once

#include "engine/2d/Node.h"
#include "engine/studio/timeline/ActionTimeline.h"

namespace engine {
namespace studio {
namespace timeline {

// A node that shows a root node and runs a timeline action on it: what an
// inner-action frame drives.
class ActionTimelineNode : public Node {
public:
    static ActionTimelineNode* create(Node* root, ActionTimeline* action);
    ActionTimelineNode() = default;
    ~ActionTimelineNode() override;

    bool init() override;
    virtual bool init(Node* root, ActionTimeline* action);

    // The root becomes this node's child (a former root leaves).
    virtual void setRoot(Node* root);
    virtual Node* getRoot() const { return _root; }
    // Held, and run on this node.
    virtual void setActionTimeline(ActionTimeline* action);
    virtual ActionTimeline* getActionTimeline() const { return _action; }

private:
    Node* _root = nullptr;             // held
    ActionTimeline* _action = nullptr; // held
};

} // namespace timeline
} // namespace studio
} // namespace engine
