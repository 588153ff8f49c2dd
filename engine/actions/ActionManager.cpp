/*
 * Steps the actions of each node once per update and owns the records that tie nodes to their
 * actions. Adding creates a record on demand and starts the action; update walks the records in
 * order, steps their actions and removes those that are done. Stepping or releasing anything may
 * call back into the manager, so removal happens in two stages: a record is first emptied and
 * marked, then deleted by compact() when no operation is left running. The current target and
 * action are remembered so that update can survive their removal.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace engine {

namespace {

// The manager made for the current director; a later director gets its own.
ActionManager* g_directorManager = nullptr;

} // namespace

// Held by each operation: while any runs, a dropped record stays allocated
// (marked removed), so no caller up the stack reads freed memory.
class ActionManager::Busy {
public:
    explicit Busy(ActionManager* manager) : _manager(manager) { ++_manager->_busy; }
    // An operation called from within another only lowers the count; the outermost one brings it
    // to 0 and deletes the marked records.
    ~Busy() {
        if (--_manager->_busy == 0)
            _manager->compact();
    }
    // A copy would lower the count a second time and let records go while they are still in use.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ActionManager* _manager;
};

ActionManager* ActionManager::forDirector(Director* director) {
    if (!director)
        return nullptr;
    if (ActionManager* manager = director->getActionManager())
        return manager;
    // The reference that comes with new is kept in g_directorManager and given back when a later
    // director's manager takes its place.
    auto* manager = new ActionManager();
    if (g_directorManager) {
        // Its director is gone and nothing steps it any more. Dropping its
        // actions also breaks the cycle of targets holding their manager.
        g_directorManager->removeAllActions();
        g_directorManager->release();
    }
    g_directorManager = manager;
    director->setActionManager(manager);
    if (Scheduler* scheduler = director->getScheduler())
        scheduler->scheduleUpdate(manager, Scheduler::PRIORITY_SYSTEM, false);
    return manager;
}

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

// Live records always have a target, so a null one finds nothing. The search is linear, and
// dropped records are skipped while they wait for deletion.
ActionManager::Element* ActionManager::find(const Node* target) const {
    for (Element* element : _targets)
        if (!element->removed && element->target == target)
            return element;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    Busy busy(this);
    Element* element = find(target);
    if (!element) {
        element = new Element();
        // The paused argument counts only when the record is new; a target that already has one
        // keeps its state.
        element->paused = paused;
        target->retain();
        element->target = target;
        _targets.push_back(element);
    }
    // The same action twice on one target would step twice per frame.
    if (std::find(element->actions.begin(), element->actions.end(), action) != element->actions.end())
        return;
    action->retain();
    // Stored before it is started, so code run by the start already finds the action on its
    // target.
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeActionAtIndex(std::size_t index, Element* element) {
    Action* action = element->actions[index];
    if (action == element->currentAction && !element->currentActionSalvaged) {
        // Still inside its step: keep it alive until the step returns.
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    // Erased before the release, because releasing may destroy the action and run code that looks
    // at this list.
    element->actions.erase(element->actions.begin() + static_cast<std::ptrdiff_t>(index));
    action->release();
    // Keeps update's loop in place. While index 2 is being stepped, removing index 0 sets it to 1,
    // and the loop's increment then reaches the action that used to be at 3.
    if (element->actionIndex >= static_cast<long>(index))
        element->actionIndex--;
    if (element->actions.empty()) {
        // update is still working on this record, so it is only flagged here and dropped by update
        // afterwards.
        if (_currentTarget == element)
            _currentTargetSalvaged = true;
        else
            dropElement(element);
    }
}

void ActionManager::dropElement(Element* element) {
    if (element->removed)
        return;
    // Marked first, so that a nested call caused by the releases below returns at once.
    element->removed = true;
    for (Action* action : element->actions)
        action->release();
    element->actions.clear();
    Node* target = element->target;
    // Cleared before the release, which may destroy the node and lead back into the manager.
    element->target = nullptr;
    if (target)
        target->release();
}

void ActionManager::compact() {
    // The stable version keeps the live records in the order in which they are stepped.
    auto dead = std::stable_partition(_targets.begin(), _targets.end(), [](Element* e) { return !e->removed; });
    for (auto it = dead; it != _targets.end(); ++it)
        delete *it;
    _targets.erase(dead, _targets.end());
}

void ActionManager::removeAllActions() {
    Busy busy(this);
    // Releases may add or drop records during the loop. The copied pointers stay valid because
    // Busy delays deletion, and the removed check skips those already dropped.
    std::vector<Element*> snapshot(_targets);
    for (Element* element : snapshot)
        if (!element->removed && element->target)
            removeAllActionsFromTarget(element->target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Busy busy(this);
    Element* element = find(target);
    if (!element)
        return;
    // An action in the middle of its step gets one extra reference, which update gives back once
    // the step returns.
    if (element->currentAction && !element->currentActionSalvaged &&
        std::find(element->actions.begin(), element->actions.end(), element->currentAction) != element->actions.end()) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    for (Action* action : element->actions)
        action->release();
    element->actions.clear();
    if (_currentTarget == element)
        _currentTargetSalvaged = true;
    else
        dropElement(element);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Busy busy(this);
    // Records are filed by the node the action was started on; if that node has none, nothing
    // happens.
    Element* element = find(action->getOriginalTarget());
    if (!element)
        return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end())
        removeActionAtIndex(static_cast<std::size_t>(it - element->actions.begin()), element);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Busy busy(this);
    Element* element = find(target);
    if (!element)
        return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i]->getTag() == tag && element->actions[i]->getOriginalTarget() == target) {
            removeActionAtIndex(i, element);
            // Only the first match goes, in the order of adding.
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Busy busy(this);
    Element* element = find(target);
    if (!element)
        return;
    std::size_t i = 0;
    // After a removal the next action slides into index i, so i only advances on a mismatch.
    // Removing the last action may drop the record, which Busy keeps readable for this check.
    while (!element->removed && i < element->actions.size()) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target)
            removeActionAtIndex(i, element);
        else
            ++i;
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* element = find(target))
        for (Action* action : element->actions)
            if (action->getTag() == tag)
                return action;
    return nullptr;
}

long ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    return element ? static_cast<long>(element->actions.size()) : 0;
}

// A target without actions has no record, so pausing it is not remembered for actions added later.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target))
        element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target))
        element->paused = false;
}

// Targets that were already paused are left out, so passing the result to resumeTargets does not
// wake them.
Vector<Node*> ActionManager::pauseAllRunningActions() {
    Vector<Node*> paused;
    for (Element* element : _targets) {
        if (!element->removed && !element->paused) {
            element->paused = true;
            paused.pushBack(element->target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targetsToResume) {
    for (Node* target : targetsToResume)
        resumeTarget(target);
}

void ActionManager::update(float dt) {
    Busy busy(this);
    // Targets added during this update start stepping on the next one.
    const std::size_t count = _targets.size();
    // Uses an index because adding a target may reallocate the list; nothing shrinks it while Busy
    // is held.
    for (std::size_t t = 0; t < count; ++t) {
        Element* element = _targets[t];
        if (element->removed)
            continue;
        _currentTarget = element;
        _currentTargetSalvaged = false;
        // Checked once per target: if a step pauses its own target, the remaining actions still
        // run in this update.
        if (!element->paused) {
            // The size is read again each time, so an action added to this target by a step is
            // itself stepped in this same update.
            for (element->actionIndex = 0; element->actionIndex < static_cast<long>(element->actions.size());
                 ++element->actionIndex) {
                element->currentAction = element->actions[static_cast<std::size_t>(element->actionIndex)];
                element->currentActionSalvaged = false;
                element->currentAction->step(dt);
                if (element->currentActionSalvaged) {
                    // Removed during its own step: drop the reference taken then.
                    element->currentAction->release();
                } else if (element->currentAction->isDone()) {
                    element->currentAction->stop();
                    Action* done = element->currentAction;
                    // Cleared first, or removeAction would take the extra reference meant for
                    // actions removed during their step, with nobody left to release it.
                    element->currentAction = nullptr;
                    removeAction(done);
                }
                element->currentAction = nullptr;
                if (element->removed)
                    break;
            }
        }
        // The record stays if another action was added after the last one had been removed.
        if (!element->removed && _currentTargetSalvaged && element->actions.empty()) {
            _currentTarget = nullptr;
            dropElement(element);
        }
        _currentTarget = nullptr;
    }
}

namespace {
NodeActionHost* actionHostOfManager(ActionManager* manager) { return manager; }
} // namespace

// Registers plain function pointers, so that nodes can reach their manager without knowing this
// class. It has to run before a node looks for its manager.
void connectNodeActions() {
    NodeActionHooks hooks;
    hooks.managerFor = &ActionManager::forDirector;
    hooks.hostOf = actionHostOfManager;
    setNodeActionHooks(hooks);
}

} // namespace engine
