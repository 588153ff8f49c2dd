/*
 * Holds a root node and a timeline action, and runs the action on itself so that the search for
 * tagged nodes starts here and reaches the root as a child. Both setters retain the new object
 * before releasing the old one, which matters if the old one held the last other reference.
 */
#include "engine/studio/timeline/ActionTimelineNode.h"

namespace engine {
namespace studio {
namespace timeline {

ActionTimelineNode* ActionTimelineNode::create(Node* root, ActionTimeline* action) {
    auto* node = new ActionTimelineNode();
    node->init(root, action);
    node->autorelease();
    return node;
}

ActionTimelineNode::~ActionTimelineNode() {
    if (_action)
        _action->release();
    if (_root)
        _root->release();
}

bool ActionTimelineNode::init() { return Node::init(); }

bool ActionTimelineNode::init(Node* root, ActionTimeline* action) {
    Node::init();
    setRoot(root);
    setActionTimeline(action);
    return true;
}

void ActionTimelineNode::setRoot(Node* root) {
    if (root == _root)
        return;
    if (root)
        root->retain();
    if (_root) {
        // The old root may have been moved to another parent since, and then it is left there.
        if (_root->getParent() == this)
            removeChild(_root, true);
        _root->release();
    }
    _root = root;
    // A root that already has a parent stays under it.
    if (root && !root->getParent())
        addChild(root);
    if (_action && _action->getTarget() == this)
        _action->startWithTarget(this); // find the tagged nodes under the new root
}

void ActionTimelineNode::setActionTimeline(ActionTimeline* action) {
    if (action == _action)
        return;
    if (action)
        action->retain();
    if (_action) {
        // Must come before the release, while the old action is surely alive.
        stopAction(_action);
        _action->release();
    }
    _action = action;
    if (action)
        runAction(action);
}

} // namespace timeline
} // namespace studio
} // namespace engine
