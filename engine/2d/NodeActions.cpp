// The node's side of actions: everything goes through its action manager,
// which holds the node while it has actions.

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/RefOwnership.h"

namespace engine {

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager)
        return;
    stopAllActions();
    assignRetained(_actionManager, actionManager);
}

Action* Node::runAction(Action* action) {
    if (_actionManager && action)
        _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (_actionManager && action)
        _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (_actionManager)
        _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (_actionManager)
        _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) { return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr; }

ssize_t Node::getNumberOfRunningActions() const {
    return _actionManager ? static_cast<ssize_t>(_actionManager->getNumberOfRunningActionsInTarget(this)) : 0;
}

void Node::pauseActions() {
    if (_actionManager)
        _actionManager->pauseTarget(this);
}

void Node::resumeActions() {
    if (_actionManager)
        _actionManager->resumeTarget(this);
}

} // namespace engine
