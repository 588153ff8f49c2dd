// The node's side of actions. The action manager stand-in runs no actions
// yet: these keep the node's slot and answer as a manager without actions
// would, until the manager grows its own operations.

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"

namespace engine {

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager)
        return;
    stopAllActions();
    if (actionManager)
        actionManager->retain();
    if (_actionManager)
        _actionManager->release();
    _actionManager = actionManager;
}

Action* Node::runAction(Action* action) { return action; }

void Node::stopAllActions() {}

void Node::stopAction(Action* action) {}

void Node::stopActionByTag(int tag) {}

void Node::stopAllActionsByTag(int tag) {}

Action* Node::getActionByTag(int tag) { return nullptr; }

ssize_t Node::getNumberOfRunningActions() const { return 0; }

void Node::pauseActions() {}

void Node::resumeActions() {}

} // namespace engine
