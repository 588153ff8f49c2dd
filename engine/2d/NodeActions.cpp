// The node's side of actions: everything goes through its action manager,
// which holds the node while it has actions, as the host it is to nodes.

#include "engine/2d/Node.h"
#include "engine/2d/NodeActionHost.h"
#include "engine/base/RefOwnership.h"

namespace engine {

// Stops the node's actions in the old manager before holding the new one: stopAllActions reaches
// only what _actionHost points at, so after the switch they would be out of reach. Setting the
// same manager again leaves the actions running.
void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager)
        return;
    stopAllActions();
    holdActionManager(actionManager);
}

// _actionHost carries the reference and _actionManager is the plain pointer beside it, so the two
// must change together. Null clears both without calling hostOf; any other manager needs that hook
// to be set.
void Node::holdActionManager(ActionManager* actionManager) {
    NodeActionHost* host = actionManager ? nodeActionHooks().hostOf(actionManager) : nullptr;
    assignRetained(_actionHost, host);
    _actionManager = actionManager;
}

// On a node that is not running the action is added paused. The action is returned even when there
// is no host to take it.
Action* Node::runAction(Action* action) {
    if (_actionHost && action)
        _actionHost->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (_actionHost)
        _actionHost->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (_actionHost && action)
        _actionHost->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (_actionHost)
        _actionHost->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    if (_actionHost)
        _actionHost->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) { return _actionHost ? _actionHost->getActionByTag(tag, this) : nullptr; }

ssize_t Node::getNumberOfRunningActions() const {
    return _actionHost ? static_cast<ssize_t>(_actionHost->getNumberOfRunningActionsInTarget(this)) : 0;
}

void Node::pauseActions() {
    if (_actionHost)
        _actionHost->pauseTarget(this);
}

void Node::resumeActions() {
    if (_actionHost)
        _actionHost->resumeTarget(this);
}

} // namespace engine
