/*
 * Turns the engine's all-at-once touch callbacks into capture and target calls on the registered
 * event nodes. A began callback with no targets orders the nodes, hit-tests them and stores the
 * ones that accept; later callbacks go to these targets until the last finger lifts or the touch
 * is cancelled. Handlers may change the registrations while they run, so the walks hold
 * references, removals are put off during a dispatch, and destroying the manager after its last
 * removal waits for the outermost callback to end.
 */
#include "extras/touch/LuaTouchEventManager.h"

#include <cstdio>

#include "engine/2d/CascadeBoundingBox.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "extras/touch/LuaEventNodeChain.h"
#include "extras/touch/LuaTouchEventKinds.h"

namespace {
// Owns the reference that new gave; null before the first getInstance and again after
// destroyInstance.
LuaTouchEventManager* g_touchManager = nullptr;
constexpr std::size_t kReservedTouchableNodes = 100;
constexpr std::size_t kReservedTargets = 10;
} // namespace

// ---- instance -------------------------------------------------------------

LuaTouchEventManager* LuaTouchEventManager::getInstance() {
    if (!g_touchManager) {
        auto* manager = new LuaTouchEventManager();
        // The global is set only after init succeeds, so a failure returns null and the next call
        // tries again from the start.
        if (!manager->init()) {
            manager->release();
            return nullptr;
        }
        g_touchManager = manager;
    }
    return g_touchManager;
}

LuaTouchEventManager* LuaTouchEventManager::getInstanceIfAny() { return g_touchManager; }

void LuaTouchEventManager::destroyInstance() {
    LuaTouchEventManager* manager = g_touchManager;
    // Cleared before the release, so code that runs during destruction finds no manager through
    // getInstanceIfAny instead of a half-destroyed one.
    g_touchManager = nullptr;
    if (manager)
        manager->release();
}

LuaTouchEventManager::LuaTouchEventManager()
    : _touchableNodes(kReservedTouchableNodes), _touchTargets(kReservedTargets) {}

LuaTouchEventManager::~LuaTouchEventManager() {
    // cleanup turns _running off, so a manager that was already cleaned up is not cleaned a second
    // time.
    if (_running)
        cleanup();
}

bool LuaTouchEventManager::init() {
    if (!Node::init())
        return false;
    // Running without a scene, so that engine code treats it as live.
    _running = true;
    // The window size is read once, here; later changes of the window do not reach this node.
    setContentSize(engine::Director::getInstance()->getWinSize());
    return true;
}

std::string LuaTouchEventManager::getDescription() const {
    // The fixed text takes 31 characters and a 32-bit tag at most 11, so with the terminator 43 of
    // the 64 bytes are used at most.
    char text[64];
    std::snprintf(text, sizeof text, "<LuaTouchEventManager | tag = %d>", _tag);
    return text;
}

void LuaTouchEventManager::cleanup() {
    _visitNumbers.clear();
    _nodeToEventNode.clear();
    _touchableNodes.clear();
    _touchTargets.clear();
    // The listener's callbacks capture this manager, so it has to leave the dispatcher before the
    // manager goes. Setting the pointer to null lets a later registration build a new listener.
    if (_touchListener) {
        if (engine::EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    _listenerRunning = false;
    _running = false;
}

LuaTouchEventManager::CallbackScope::CallbackScope(LuaTouchEventManager* manager) : _manager(manager) {
    // Counts nested callbacks, so that only the end of the outermost one can destroy the manager.
    ++_manager->_callbackDepth;
}

LuaTouchEventManager::CallbackScope::~CallbackScope() {
    // With two callbacks nested, the inner scope brings the depth from 2 to 1 and returns; the
    // outer one brings it to 0 and acts on a pending destruction. Nothing may touch _manager after
    // destroyInstance, which can delete it.
    if (--_manager->_callbackDepth > 0 || !_manager->_destroyPending)
        return;
    _manager->_destroyPending = false;
    // A registration made after the last removal keeps the manager.
    if (_manager->_touchableNodes.empty() && _manager == g_touchManager)
        destroyInstance();
}

// ---- registration ---------------------------------------------------------

void LuaTouchEventManager::addTouchableNode(LuaEventNode* eventNode) {
    engine::Node* node = eventNode ? eventNode->getNode() : nullptr;
    // A null event node, one already detached from its node, and a duplicate are all ignored, so
    // the list holds each event node once.
    if (!node || _touchableNodes.contains(eventNode))
        return;
    _touchableNodes.pushBack(eventNode);
    // Overwritten rather than kept: a stale entry may belong to a detached
    // event node of the same node whose removal is still deferred.
    _nodeToEventNode[node] = eventNode;
    if (!_listenerRunning)
        startTouchListener();
}

void LuaTouchEventManager::removeTouchableNode(LuaEventNode* eventNode) {
    // During a dispatch this does nothing. dropTouchDisabledNodes calls it again afterwards, but
    // only for event nodes whose touch is disabled by then, so callers must disable touch first
    // for the removal to happen.
    if (_dispatching || !eventNode)
        return;
    engine::Node* lookupNode = eventNode->getLookupNode();
    auto entry = _nodeToEventNode.find(lookupNode);
    // The entry is erased only while it points to this event node; a newer event node registered
    // for the same node keeps its entry.
    if (entry != _nodeToEventNode.end() && entry->second == eventNode)
        _nodeToEventNode.erase(entry);
    _touchableNodes.eraseObject(eventNode); // may release the last reference
    if (!_touchableNodes.empty() || !_listenerRunning)
        return;
    // Only the flag goes off here; the listener object stays until cleanup. Inside a callback the
    // destruction is merely noted, because deleting the manager now would pull it from under the
    // running method.
    _listenerRunning = false;
    if (_callbackDepth > 0)
        _destroyPending = true;
    else if (this == g_touchManager)
        destroyInstance();
}

void LuaTouchEventManager::startTouchListener() {
    // The listener is built once. If a handler removes the last node and another is added before
    // the callback ends, the existing listener is reused and only the flag comes back on.
    if (!_touchListener) {
        engine::EventListenerTouchAllAtOnce* listener = engine::EventListenerTouchAllAtOnce::create();
        // The flag stays off here, so the next registration tries again.
        if (!listener)
            return;
        listener->onTouchesBegan = [this](const Touches& touches, engine::Event* event) {
            onTouchesBegan(touches, event);
        };
        listener->onTouchesMoved = [this](const Touches& touches, engine::Event* event) {
            onTouchesMoved(touches, event);
        };
        listener->onTouchesEnded = [this](const Touches& touches, engine::Event* event) {
            onTouchesEnded(touches, event);
        };
        listener->onTouchesCancelled = [this](const Touches& touches, engine::Event* event) {
            onTouchesCancelled(touches, event);
        };
        // The manager keeps a plain pointer, so it takes its own reference, which cleanup gives
        // back.
        listener->retain();
        _touchListener = listener;
        if (engine::EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->addEventListenerWithFixedPriority(listener, -1);
    }
    _listenerRunning = true;
}

// ---- listener callbacks ---------------------------------------------------

void LuaTouchEventManager::onTouchesBegan(const Touches& touches, engine::Event* event) {
    // Declared first and therefore destroyed last, after the method has finished with the
    // manager's members.
    CallbackScope scope(this);
    if (!_listenerRunning || _touchableNodes.empty())
        return;
    // Recorded before the gesture is chosen, even when no node is hit, because onTouchesEnded
    // tells the last finger from the others by this set.
    for (engine::Touch* touch : touches)
        _touchIdsDown.insert(touch->getID());
    if (!_touchTargets.empty()) {
        // A finger that lands during a gesture only joins the existing targets.
        dispatchTouchEvent(touches, event, kLuaTouchAdded);
        return;
    }
    // Done for every new gesture, so the walk sees the scene as it is now rather than as it was
    // when the nodes registered.
    orderTouchableNodes();
    walkBeganTouches(touches, event);
}

void LuaTouchEventManager::onTouchesMoved(const Touches& touches, engine::Event* event) {
    CallbackScope scope(this);
    dispatchTouchEvent(touches, event, kLuaTouchMoved);
}

void LuaTouchEventManager::onTouchesEnded(const Touches& touches, engine::Event* event) {
    CallbackScope scope(this);
    // With fingers 1 and 2 down, lifting 1 leaves {2}, so the targets get a removed event and
    // stay. Lifting 2 empties the set, and they get the ended event and are cleared.
    for (engine::Touch* touch : touches)
        _touchIdsDown.erase(touch->getID());
    if (!_touchIdsDown.empty()) {
        dispatchTouchEvent(touches, event, kLuaTouchRemoved);
        return;
    }
    dispatchTouchEvent(touches, event, kLuaTouchEnded);
    clearTargets();
}

void LuaTouchEventManager::onTouchesCancelled(const Touches& touches, engine::Event* event) {
    CallbackScope scope(this);
    // A cancel ends the whole gesture: the targets and all finger ids are dropped, even for
    // fingers not in this callback, so the next began starts afresh.
    dispatchTouchEvent(touches, event, kLuaTouchCancelled);
    clearTargets();
    _touchIdsDown.clear();
}

void LuaTouchEventManager::clearTargets() { _touchTargets.clear(); }

// ---- began walk -------------------------------------------------------------

void LuaTouchEventManager::walkBeganTouches(const Touches& touches, engine::Event* event) {
    // Handlers may register or remove event nodes meanwhile: walk a retained
    // copy and pass over the entries that left the list.
    const engine::Vector<LuaEventNode*> walk = _touchableNodes;
    for (LuaEventNode* eventNode : walk) {
        // Membership is checked against the live list at each step. Nodes added during the walk
        // are not in the copy and wait for the next gesture.
        if (!_touchableNodes.contains(eventNode))
            continue;
        // A swallowing node hides the touch from the nodes below it. Without swallowing the walk
        // goes on, so several overlapping nodes can become targets of one gesture.
        if (touchNodeOnBegan(eventNode, touches, event))
            return;
    }
}

// True when the node took the touch and swallows it.
bool LuaTouchEventManager::touchNodeOnBegan(LuaEventNode* eventNode, const Touches& touches, engine::Event* event) {
    // The node and each of its event-node ancestors must be running, visible and open to capture;
    // a single one that is not keeps the whole branch out.
    for (LuaEventNode* member = eventNode; member; member = member->getParent()) {
        if (!member->isRunning() || !member->isVisible() || !member->isTouchCaptureEnabled())
            return false;
    }
    engine::Node* node = eventNode->getNode();
    if (!node)
        return false;

    const engine::Rect box = engine::utils::getCascadeBoundingBox(node);
    LuaTouchTargetNode* target = nullptr;
    engine::Touch* followed = nullptr;
    // One target is made at the first hit. If touch A lies outside the box and B and C inside, a
    // single-touch target follows B alone, while a multi-touch target is later handed all three, A
    // included.
    for (engine::Touch* touch : touches) {
        if (!box.containsPoint(touch->getLocation()))
            continue;
        if (!target)
            target = LuaTouchTargetNode::create(eventNode);
        if (target->getTouchMode() == kLuaTouchModeSingle) {
            target->setTouchId(touch->getID());
            followed = touch;
            break;
        }
    }
    if (!target)
        return false;

    // Handlers run before the target is stored: keep it alive meanwhile.
    target->retain();
    const bool swallowed = runBeganPhases(target, followed, touches, event);
    target->release();
    return swallowed;
}

// The capture pass from the outermost member down, then the target phase;
// true when the touch reached the node and the node swallows it.
bool LuaTouchEventManager::runBeganPhases(LuaTouchTargetNode* target, engine::Touch* followed, const Touches& touches,
                                          engine::Event* event) {
    LuaEventNode* eventNode = target->getEventNode();
    const bool single = target->getTouchMode() == kLuaTouchModeSingle;
    LuaEventNodeChain chain(eventNode);
    bool captured = true;
    for (auto member = chain.outermostFirst(); member != chain.end(); ++member) {
        if (single) {
            // In single mode any member can veto. The members outside it have already been called,
            // the node itself gets no began call, and the false result lets the walk go on to the
            // nodes below. Multi mode has no veto.
            if (!(*member)->onCaptureTouchBegan(followed, eventNode)) {
                captured = false;
                break;
            }
        } else {
            (*member)->onCaptureTouchesBegan(touches, eventNode);
        }
    }
    if (!captured)
        return false;

    if (single) {
        // A node that refuses the touch gets no later events of the gesture, but its swallow flag
        // below still decides whether the walk stops. In multi mode the node cannot refuse and is
        // always stored.
        if (eventNode->onTouchBegan(followed, event))
            _touchTargets.pushBack(target);
    } else {
        eventNode->onTouchesBegan(touches, event);
        _touchTargets.pushBack(target);
    }
    return eventNode->isTouchSwallowEnabled();
}

// ---- dispatch to the targets -------------------------------------------------

void LuaTouchEventManager::dispatchTouchEvent(const Touches& touches, engine::Event* event, int kind) {
    // A dispatch started from inside a handler leaves the flag set for the outer one, so the
    // deferred removals run once, after the outermost dispatch.
    const bool outer = !_dispatching;
    _dispatching = true;
    dispatchToTargets(touches, event, kind);
    if (!outer)
        return;
    _dispatching = false;
    dropTouchDisabledNodes();
}

void LuaTouchEventManager::dispatchToTargets(const Touches& touches, engine::Event* event, int kind) {
    std::size_t index = 0;
    while (index < _touchTargets.size()) {
        LuaTouchTargetNode* target = _touchTargets.at(index);
        // A target whose node has stopped running leaves the gesture without a final call.
        if (!target->getEventNode()->isRunning()) {
            _touchTargets.erase(index);
            continue;
        }
        // A handler may empty the target list, which would otherwise free the target while it is
        // still in use.
        target->retain();
        const bool leaves = dispatchToTarget(target, touches, event, kind);
        // The position is looked up again because the handler may have changed the list. If the
        // target was at 2 and an earlier one went away, it is now at 1 and the loop goes on at 2.
        // If it is gone itself, the index stays where it is.
        const long now = _touchTargets.getIndex(target);
        if (now >= 0) {
            index = static_cast<std::size_t>(now);
            if (leaves)
                _touchTargets.erase(index);
            else
                ++index;
        }
        target->release();
    }
}

// True when a single-touch target's finger was lifted: it leaves the gesture.
bool LuaTouchEventManager::dispatchToTarget(LuaTouchTargetNode* target, const Touches& touches, engine::Event* event,
                                            int kind) {
    LuaEventNode* eventNode = target->getEventNode();
    const bool single = target->getTouchMode() == kLuaTouchModeSingle;
    engine::Touch* touch = nullptr;
    if (single) {
        // A callback that does not carry the followed finger calls nothing for this target, not
        // even the capture pass.
        touch = target->findTouch(touches);
        if (!touch)
            return false;
    }

    LuaEventNodeChain chain(eventNode);
    for (auto it = chain.outermostFirst(); it != chain.end(); ++it) {
        LuaEventNode* member = *it;
        if (single) {
            switch (kind) {
                case kLuaTouchMoved:
                    member->onCaptureTouchMoved(touch, eventNode);
                    break;
                case kLuaTouchEnded:
                // For a single-touch target its own finger lifting is the end, whether or not
                // other fingers stay down.
                case kLuaTouchRemoved:
                    member->onCaptureTouchEnded(touch, eventNode);
                    break;
                case kLuaTouchCancelled:
                    member->onCaptureTouchCancelled(touch, eventNode);
                    break;
                default:
                    break;
            }
        } else {
            switch (kind) {
                case kLuaTouchMoved:
                    member->onCaptureTouchesMoved(touches, eventNode);
                    break;
                case kLuaTouchEnded:
                    member->onCaptureTouchesEnded(touches, eventNode);
                    break;
                case kLuaTouchCancelled:
                    member->onCaptureTouchesCancelled(touches, eventNode);
                    break;
                case kLuaTouchAdded:
                    member->onCaptureTouchesAdded(touches, eventNode);
                    break;
                case kLuaTouchRemoved:
                    member->onCaptureTouchesRemoved(touches, eventNode);
                    break;
                default:
                    break;
            }
        }
    }

    if (!single) {
        switch (kind) {
            case kLuaTouchMoved:
                eventNode->onTouchesMoved(touches, event);
                break;
            case kLuaTouchEnded:
                eventNode->onTouchesEnded(touches, event);
                break;
            case kLuaTouchCancelled:
                eventNode->onTouchesCancelled(touches, event);
                break;
            case kLuaTouchAdded:
                eventNode->onTouchesAdded(touches, event);
                break;
            case kLuaTouchRemoved:
                eventNode->onTouchesRemoved(touches, event);
                break;
            default:
                break;
        }
        // Multi-touch targets never leave by themselves; they stay until the gesture is cleared.
        return false;
    }
    switch (kind) {
        case kLuaTouchMoved:
            eventNode->onTouchMoved(touch, event);
            return false;
        case kLuaTouchEnded:
            eventNode->onTouchEnded(touch, event);
            // No need to leave here, since onTouchesEnded clears all targets right after this
            // dispatch.
            return false;
        case kLuaTouchCancelled:
            eventNode->onTouchCancelled(touch, event);
            return false;
        case kLuaTouchRemoved:
            eventNode->onTouchEnded(touch, event);
            // Only this target leaves; the others carry on with the fingers still down.
            return true;
        default:
            return false;
    }
}

void LuaTouchEventManager::dropTouchDisabledNodes() {
    // Collected first, because removeTouchableNode erases from the list being walked. The
    // callbacks that lead here hold a CallbackScope, so removing the last node only marks the
    // manager for destruction.
    engine::Vector<LuaEventNode*> disabled;
    for (LuaEventNode* eventNode : _touchableNodes) {
        if (!eventNode->isTouchEnabled())
            disabled.pushBack(eventNode);
    }
    for (LuaEventNode* eventNode : disabled)
        removeTouchableNode(eventNode);
}
