/*
 * Files listeners by id, then for each event sorts those under the event's id and calls the ones
 * able to hear it. dispatchEvent raises a depth counter, sends touches down their own two-stage
 * path and other events through one sorted list, and ends in endDispatch. While the counter is
 * above zero, additions and removals are queued, and the outermost endDispatch applies them. The
 * registered flag changes at once, so delivery and counting test it rather than rely on list
 * membership.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerFocus.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/events/SceneGraphHooks.h"

namespace engine {

namespace {

// Nodes created before anyone gave the director a dispatcher share this
// one; it lives for the whole process.
EventDispatcher* g_processDispatcher = nullptr;

// Every live dispatcher, so a dying node can be forgotten by all of them.
std::vector<EventDispatcher*>& liveDispatchers() {
    // Built on first use, so a dispatcher constructed during static initialization finds the list
    // ready.
    static std::vector<EventDispatcher*> dispatchers;
    return dispatchers;
}

// Game controller events are looked up under this id, so a listener must carry the same string to
// hear them.
const EventListener::ListenerID kGameControllerListenerID = "__game_controller";

} // namespace

EventDispatcher::EventDispatcher() { liveDispatchers().push_back(this); }

// Listeners may outlive the dispatcher. Clearing their flag and node lets them be added elsewhere
// and leaves them no pointer to a node that may die later.
EventDispatcher::~EventDispatcher() {
    auto& dispatchers = liveDispatchers();
    dispatchers.erase(std::remove(dispatchers.begin(), dispatchers.end(), this), dispatchers.end());
    forEachListener([](EventListener* listener) {
        listener->_isRegistered = false;
        listener->_node = nullptr;
    });
}

// Prefers the director's own dispatcher. Otherwise the shared one is created on first need and
// handed to the director, so the next call returns at the first check. A null director gives null.
EventDispatcher* EventDispatcher::forDirector(Director* director) {
    if (!director)
        return nullptr;
    if (EventDispatcher* dispatcher = director->getEventDispatcher())
        return dispatcher;
    if (!g_processDispatcher)
        g_processDispatcher = new EventDispatcher();
    director->setEventDispatcher(g_processDispatcher);
    return g_processDispatcher;
}

void EventDispatcher::forgetNode(Node* node) {
    // Copy: removing listeners may run code that creates or drops dispatchers.
    std::vector<EventDispatcher*> dispatchers = liveDispatchers();
    // The count lookup spares a walk through all listeners of a dispatcher that has none for this
    // node.
    for (EventDispatcher* dispatcher : dispatchers)
        if (dispatcher->_nodeListenerCounts.count(node))
            dispatcher->removeEventListenersForTarget(node);
}

// Must be paired with dissociate, as the count decides whether forgetNode looks here at all. A
// fixed-priority listener has a null node and is not counted.
void EventDispatcher::associate(EventListener* listener, Node* node) {
    listener->_node = node;
    if (node)
        ++_nodeListenerCounts[node];
}

// With two listeners on a node the count goes 2, 1, and the second removal erases the entry, so
// the map keeps no dead node's address as a key.
void EventDispatcher::dissociate(EventListener* listener) {
    if (listener->_node) {
        auto found = _nodeListenerCounts.find(listener->_node);
        if (found != _nodeListenerCounts.end() && --found->second <= 0)
            _nodeListenerCounts.erase(found);
    }
    listener->_node = nullptr;
}

// Covers queued additions too, so a listener added during a dispatch can already be paused or
// removed. The visitor must not add or remove listeners, since that would change the lists being
// walked. A listener removed and added again in one dispatch is visited twice.
void EventDispatcher::forEachListener(const std::function<void(EventListener*)>& visit) {
    for (auto& entry : _listeners)
        for (EventListener* listener : entry.second)
            visit(listener);
    for (EventListener* listener : _toAdd)
        visit(listener);
}

// ---- adding ------------------------------------------------------------------

bool EventDispatcher::prepareListener(EventListener* listener) {
    if (!listener) {
        log("EventDispatcher: the listener is null");
        return false;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: the listener lacks its callbacks");
        return false;
    }
    // A listener has room for one node and one priority, so it can't be registered twice, even
    // with another dispatcher.
    if (listener->isRegistered()) {
        log("EventDispatcher: the listener is already registered");
        return false;
    }
    return true;
}

void EventDispatcher::addListener(EventListener* listener) {
    // Set even when the listener is only queued, so that a second add is refused and a removal
    // before the dispatch ends still finds it.
    listener->_isRegistered = true;
    if (_inDispatch > 0)
        _toAdd.pushBack(listener);
    else
        _listeners[listener->getListenerID()].pushBack(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        log("EventDispatcher: a scene-graph listener needs a node");
        return;
    }
    // Checked before associate, so a refused listener neither loses its current node nor raises a
    // count.
    if (!prepareListener(listener))
        return;
    associate(listener, node);
    listener->_fixedPriority = 0;
    // It hears events while its node runs; entering resumes it.
    listener->_paused = !sceneGraphHooks().isNodeRunning(node);
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is kept for scene-graph listeners");
        return;
    }
    if (!prepareListener(listener))
        return;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    // init leaves listeners paused, and pausing and resuming go by node, so nothing else would
    // ever wake a listener without one.
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    if (!listener)
        return nullptr;
    // An empty callback is allowed here: the listener is there to be removed by name.
    if (!listener->isRegistered()) {
        // Sets by hand what addEventListenerWithFixedPriority would, because prepareListener may
        // refuse a listener with an empty callback.
        listener->_node = nullptr;
        listener->_fixedPriority = 1;
        listener->_paused = false;
        addListener(listener);
    }
    return listener;
}

// ---- removing ----------------------------------------------------------------

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered())
        return;
    // Keep it alive until the bookkeeping below is done.
    Vector<EventListener*> hold{listener};
    // Cleared first: canHear then fails for this listener, which silences it even in a dispatch
    // that has already put it in its delivery list.
    listener->_isRegistered = false;
    dissociate(listener);
    // Claims belong to one registration. If the listener is added again, it must not receive moves
    // of touches it claimed before.
    if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listener))
        touch->_claimedTouches.clear();

    // A listener still in the queue can simply be taken out of it, with no removal to postpone.
    if (_toAdd.contains(listener)) {
        _toAdd.eraseObject(listener);
        return;
    }
    auto found = _listeners.find(listener->getListenerID());
    if (found == _listeners.end() || !found->second.contains(listener))
        return;
    // The entry stays in its list until endDispatch. Until then the cleared flag hides it from
    // sorting and counting.
    if (_inDispatch > 0) {
        _toRemove.pushBack(listener);
        return;
    }
    found->second.eraseObject(listener);
    if (found->second.empty())
        _listeners.erase(found);
}

// Gathers first and removes afterwards, because removeEventListener changes the very lists that
// forEachListener walks. The contains check keeps a listener that is both stored and queued from
// being gathered twice.
void EventDispatcher::removeListenersIf(const std::function<bool(EventListener*)>& predicate) {
    Vector<EventListener*> doomed;
    forEachListener([&](EventListener* listener) {
        if (listener->isRegistered() && predicate(listener) && !doomed.contains(listener))
            doomed.pushBack(listener);
    });
    for (EventListener* listener : doomed)
        removeEventListener(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType) {
    removeListenersIf([listenerType](EventListener* listener) { return listener->getType() == listenerType; });
}

// A null target yields no nodes, and the callers then return without touching any listener.
void EventDispatcher::collectTargets(Node* target, bool recursive, std::vector<Node*>* targets) const {
    if (!target)
        return;
    sceneGraphHooks().collectNodes(target, recursive, targets);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    std::vector<Node*> targets;
    collectTargets(target, recursive, &targets);
    if (targets.empty())
        return;
    removeListenersIf([&targets](EventListener* listener) {
        return listener->_node && std::find(targets.begin(), targets.end(), listener->_node) != targets.end();
    });
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    // The type is compared as well as the name: removing custom listeners called "__acceleration"
    // must leave the real acceleration listeners in place.
    removeListenersIf([&customEventName](EventListener* listener) {
        return listener->getType() == EventListener::Type::CUSTOM && listener->getListenerID() == customEventName;
    });
}

void EventDispatcher::removeAllEventListeners() {
    removeListenersIf([](EventListener*) { return true; });
}

// ---- pausing and priorities ------------------------------------------------------

void EventDispatcher::setPausedForTargets(Node* target, bool recursive, bool paused) {
    std::vector<Node*> targets;
    collectTargets(target, recursive, &targets);
    if (targets.empty())
        return;
    // The flag is read just before each callback, so pausing a node from inside a callback also
    // silences its listeners later in the same dispatch. Fixed-priority listeners have no node and
    // are not affected.
    forEachListener([&](EventListener* listener) {
        if (listener->_node && std::find(targets.begin(), targets.end(), listener->_node) != targets.end())
            listener->_paused = paused;
    });
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTargets(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTargets(target, recursive, false);
}

// Ignores scene-graph listeners, whose place comes from their node, and 0, which is kept for them.
// A dispatch already under way keeps its order; the next sort uses the new value.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || !listener->isRegistered() || listener->_node || fixedPriority == 0)
        return;
    listener->_fixedPriority = fixedPriority;
}

bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const {
    return getListenerCount(listenerID) > 0;
}

// Includes queued additions and leaves out listeners that were removed but still wait in the list
// for the dispatch to end.
std::size_t EventDispatcher::getListenerCount(const EventListener::ListenerID& listenerID) const {
    std::size_t count = 0;
    auto found = _listeners.find(listenerID);
    if (found != _listeners.end())
        for (EventListener* listener : found->second)
            count += listener->isRegistered() ? 1 : 0;
    for (EventListener* listener : _toAdd)
        count += (listener->isRegistered() && listener->getListenerID() == listenerID) ? 1 : 0;
    return count;
}

// ---- ordering ------------------------------------------------------------------

std::unordered_map<const Node*, int> EventDispatcher::computeNodeOrder() const {
    // Built afresh for each sort that needs it, so changes in the scene tree need no invalidation.
    std::unordered_map<const Node*, int> order;
    sceneGraphHooks().numberInDrawingOrder(&order);
    return order;
}

// Wraps sortListeners in a list that holds references, which the touch path needs because its
// callbacks may remove listeners while it is still walking.
EventDispatcher::ListenerList EventDispatcher::sortedListeners(const EventListener::ListenerID& listenerID) {
    std::vector<EventListener*> order;
    sortListeners(listenerID, &order);
    ListenerList sorted(order.size());
    for (EventListener* listener : order)
        sorted.pushBack(listener);
    return sorted;
}

// Splits the listeners into three groups, sorts each and joins them. Fixed priorities 5, -2, -7
// and 1 with nodes numbered 3 and 8 come out as -7, -2, node 8, node 3, 1, 5. Disabled and paused
// listeners are included, since canHear decides about them at delivery.
void EventDispatcher::sortListeners(const EventListener::ListenerID& listenerID, std::vector<EventListener*>* sorted) {
    auto found = _listeners.find(listenerID);
    if (found == _listeners.end())
        return;

    // Cleared at the start, not the end: between sorts these lists may hold pointers to listeners
    // that are gone, so nothing else may read them.
    _beforeGraph.clear();
    _graph.clear();
    _afterGraph.clear();
    for (EventListener* listener : found->second) {
        if (!listener->isRegistered())
            continue;
        if (listener->_node)
            _graph.push_back(listener);
        else if (listener->_fixedPriority < 0)
            _beforeGraph.push_back(listener);
        else
            _afterGraph.push_back(listener);
    }
    // Lower values come first. The stable sort keeps listeners of equal priority in their stored
    // order.
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority;
    };
    // stable_sort takes a buffer from the heap even for a single listener.
    if (_beforeGraph.size() > 1)
        std::stable_sort(_beforeGraph.begin(), _beforeGraph.end(), byPriority);
    if (_afterGraph.size() > 1)
        std::stable_sort(_afterGraph.begin(), _afterGraph.end(), byPriority);
    // The drawing order takes a walk of the scene, so it is computed only when there are at least
    // two listeners to compare.
    if (_graph.size() > 1) {
        // Nodes outside the running scene count as drawn first (0).
        std::unordered_map<const Node*, int> order = computeNodeOrder();
        auto rank = [&order](const EventListener* listener) {
            auto it = order.find(listener->_node);
            return it == order.end() ? 0 : it->second;
        };
        // Descending, so the node drawn last, which lies on top, hears first. Several listeners on
        // one node keep their stored order.
        std::stable_sort(_graph.begin(), _graph.end(),
                         [&rank](const EventListener* a, const EventListener* b) { return rank(a) > rank(b); });
    }
    for (auto* part : {&_beforeGraph, &_graph, &_afterGraph})
        sorted->insert(sorted->end(), part->begin(), part->end());
}

// Asked right before each callback and not once per dispatch, because an earlier callback may have
// removed, disabled or paused the listener.
bool EventDispatcher::canHear(EventListener* listener) {
    return listener->isRegistered() && listener->isEnabled() && !listener->isPaused();
}

// ---- dispatching ------------------------------------------------------------------

const EventListener::ListenerID& EventDispatcher::listenerIDForEvent(Event* event) {
    // Static because the function returns a reference. For custom events the reference points into
    // the event itself, so it is good only while the event lives.
    static const EventListener::ListenerID none;
    switch (event->getType()) {
        case Event::Type::KEYBOARD:
            return EventListenerKeyboard::LISTENER_ID;
        case Event::Type::ACCELERATION:
            return EventListenerAcceleration::LISTENER_ID;
        case Event::Type::MOUSE:
            return EventListenerMouse::LISTENER_ID;
        case Event::Type::FOCUS:
            return EventListenerFocus::LISTENER_ID;
        case Event::Type::CUSTOM:
            return static_cast<EventCustom*>(event)->getEventName();
        case Event::Type::GAME_CONTROLLER:
            return kGameControllerListenerID;
        // Touches have two listener ids, one per delivery style, so dispatchTouchEvent looks them
        // up itself.
        case Event::Type::TOUCH:
            break;
    }
    return none;
}

void EventDispatcher::dispatchEvent(Event* event) {
    // The enabled flag is read only here: disabling the dispatcher inside a callback stops later
    // and nested dispatches, but the current one runs to its end.
    if (!_isEnabled || !event)
        return;
    // From here until endDispatch, additions and removals are queued. Each increment needs its
    // matching endDispatch, or the queues would never be applied.
    ++_inDispatch;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        if (_deliveryLists.size() < static_cast<std::size_t>(_inDispatch))
            _deliveryLists.emplace_back();
        std::vector<EventListener*>& listeners = _deliveryLists[static_cast<std::size_t>(_inDispatch - 1)];
        sortListeners(listenerIDForEvent(event), &listeners);
        // Held for the dispatch: a callback may remove and drop any of them.
        for (EventListener* listener : listeners)
            listener->retain();
        dispatchToListeners(event, listeners);
        for (EventListener* listener : listeners)
            listener->release();
        listeners.clear();
    }
    endDispatch();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    // Lives on the stack, so listeners must not keep the event pointer after their callback
    // returns.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchToListeners(Event* event, const std::vector<EventListener*>& listeners) {
    for (EventListener* listener : listeners) {
        if (!canHear(listener))
            continue;
        // Null for a fixed-priority listener. Set anew before each callback, since the same event
        // object serves all of them.
        event->setCurrentTarget(listener->_node);
        if (listener->_onEvent)
            listener->_onEvent(event);
        if (event->isStopped())
            break;
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    // Both lists are fixed before the first callback, so a one-by-one callback that adds an
    // all-at-once listener doesn't bring it into this event.
    ListenerList oneByOne = sortedListeners(EventListenerTouchOneByOne::LISTENER_ID);
    ListenerList allAtOnce = sortedListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (oneByOne.empty() && allAtOnce.empty())
        return;

    // The touch objects must outlive every callback of this dispatch.
    Vector<Touch*> held;
    for (Touch* touch : event->getTouches())
        if (touch)
            held.pushBack(touch);
    // A copy that shrinks as touches are swallowed. If touches A and B begin and a swallowing
    // listener claims A, the all-at-once listeners receive only B.
    std::vector<Touch*> unswallowed(held.data());
    const EventTouch::EventCode code = event->getEventCode();

    for (Touch* touch : held.data()) {
        for (EventListener* base : oneByOne) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            if (!canHear(listener))
                continue;
            event->setCurrentTarget(listener->_node);
            bool claimed = false;
            if (code == EventTouch::EventCode::BEGAN) {
                if (listener->onTouchBegan) {
                    claimed = listener->onTouchBegan(touch, event);
                    // The callback may have removed its own listener, which cleared its claims;
                    // storing one now would leave it behind for a later registration.
                    if (claimed && listener->isRegistered())
                        listener->_claimedTouches.pushBack(touch);
                }
            } else if (listener->_claimedTouches.contains(touch)) {
                claimed = true;
                if (code == EventTouch::EventCode::MOVED) {
                    if (listener->onTouchMoved)
                        listener->onTouchMoved(touch, event);
                } else {
                    auto& callback =
                        code == EventTouch::EventCode::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
                    if (callback)
                        callback(touch, event);
                    // The claim ends with the touch, even without a callback, so the listener
                    // hears no more of it unless it claims it in another BEGAN.
                    listener->_claimedTouches.eraseObject(touch);
                }
            }
            // Stopping the event drops more than swallowing does: the remaining touches and the
            // all-at-once stage are skipped too.
            if (event->isStopped())
                return;
            // A claimed touch is swallowed again on each later event, not just on BEGAN. A
            // listener that removed itself in the callback swallows nothing, so the touch goes on
            // to the next one.
            if (claimed && listener->isRegistered() && listener->isSwallowTouches()) {
                unswallowed.erase(std::remove(unswallowed.begin(), unswallowed.end(), touch), unswallowed.end());
                break;
            }
        }
    }

    // With every touch swallowed, the all-at-once listeners are not called, not even with an empty
    // list.
    if (unswallowed.empty())
        return;
    for (EventListener* base : allAtOnce) {
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base);
        if (!canHear(listener))
            continue;
        event->setCurrentTarget(listener->_node);
        const std::function<void(const std::vector<Touch*>&, Event*)>* callback = nullptr;
        switch (code) {
            case EventTouch::EventCode::BEGAN:
                callback = &listener->onTouchesBegan;
                break;
            case EventTouch::EventCode::MOVED:
                callback = &listener->onTouchesMoved;
                break;
            case EventTouch::EventCode::ENDED:
                callback = &listener->onTouchesEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                callback = &listener->onTouchesCancelled;
                break;
        }
        if (callback && *callback)
            (*callback)(unswallowed, event);
        if (event->isStopped())
            return;
    }
}

void EventDispatcher::endDispatch() {
    // A nested dispatch leaves the queues alone; only the outermost one, bringing the depth to 0,
    // applies them.
    if (--_inDispatch > 0 || (_toRemove.empty() && _toAdd.empty()))
        return;
    // Removals are applied before additions, so a listener removed and added again in one dispatch
    // ends up with a single entry, at the back of its list.
    ListenerList removed = std::move(_toRemove);
    for (EventListener* listener : removed) {
        auto found = _listeners.find(listener->getListenerID());
        if (found == _listeners.end())
            continue;
        // Take out one stale entry; a listener re-added meanwhile waits in _toAdd.
        long index = -1;
        for (std::size_t i = 0; i < found->second.size(); ++i)
            if (found->second.at(i) == listener) {
                index = static_cast<long>(i);
                break;
            }
        if (index >= 0)
            found->second.erase(static_cast<std::size_t>(index));
        if (found->second.empty())
            _listeners.erase(found);
    }
    ListenerList added = std::move(_toAdd);
    for (EventListener* listener : added)
        if (listener->isRegistered())
            _listeners[listener->getListenerID()].pushBack(listener);
}

} // namespace engine
