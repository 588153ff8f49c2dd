#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Action;
class ActionManager;
class Director;
class Node;

// What a node asks of the manager that runs its actions. Actions sit above
// the nodes: the action manager implements this, and the node calls only
// through it.
class NodeActionHost : public Ref {
public:
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsByTag(int tag, Node* target) = 0;
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    virtual long getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

// How a node finds the manager of its actions: set by the actions family
// (connectNodeActions, actions/ActionManager.h) when the director is made,
// before any node.
struct NodeActionHooks {
    // The director's manager, made if it has none.
    ActionManager* (*managerFor)(Director* director) = nullptr;
    // The same object, as the node calls it.
    NodeActionHost* (*hostOf)(ActionManager* manager) = nullptr;
};

void setNodeActionHooks(const NodeActionHooks& hooks);
const NodeActionHooks& nodeActionHooks();

} // namespace engine
