#pragma once

// The action manager: runs the actions of their targets, one step per update.

#include <vector>

#include "engine/2d/NodeActionHost.h"
#include "engine/base/Vector.h"

namespace engine {

class Action;
class Director;
class Node;

// Keeps one list of actions per target, in the order they were added. A
// target and its actions are held while the target has actions. Every
// operation may be called from inside an action's step, and from inside
// another operation (releasing a target or an action can run code that
// removes more): the records of targets are only deleted once the outermost
// operation returns.
class ActionManager : public NodeActionHost {
public:
    ActionManager() = default;
    ~ActionManager() override;

    // The director's manager, made on first use and scheduled on the
    // director's scheduler as a system update (before every other update).
    static ActionManager* forDirector(Director* director);

    void addAction(Action* action, Node* target, bool paused) final;
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target) final;
    void removeAction(Action* action) final;
    void removeActionByTag(int tag, Node* target) final;
    void removeAllActionsByTag(int tag, Node* target) final;
    Action* getActionByTag(int tag, const Node* target) const final;
    long getNumberOfRunningActionsInTarget(const Node* target) const final;

    void pauseTarget(Node* target) final;
    void resumeTarget(Node* target) final;
    // The targets that were running, for resumeTargets.
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targetsToResume);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;       // held
        std::vector<Action*> actions; // each held
        Action* currentAction = nullptr;
        long actionIndex = 0; // signed: a removal may step it back before 0
        bool currentActionSalvaged = false;
        bool paused = false;
        bool removed = false;
    };

    Element* find(const Node* target) const;
    void removeActionAtIndex(std::size_t index, Element* element);
    void dropElement(Element* element);
    void compact();
    class Busy;

    std::vector<Element*> _targets;
    Element* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    int _busy = 0; // operations under way; records are deleted when it drops to 0
};

// Lets nodes reach their action managers (NodeActionHooks); the director
// calls it when it is made.
void connectNodeActions();

} // namespace engine
