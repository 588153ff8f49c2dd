#pragma once

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/events/EventListener.h"

namespace engine {

class Director;
class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

// Holds listeners by listener id and delivers events to them in priority
// order: fixed priorities below 0 (lowest first), then scene-graph
// listeners (the node drawn last first: higher global z-order, then later in
// the drawing walk of the running scene), then fixed priorities above 0.
// Listeners added during a dispatch hear events from the next dispatch on;
// listeners removed during a dispatch hear nothing more at once.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The dispatcher nodes use unless they are given another: the director's,
    // or a process-wide one that is then handed to the director.
    static EventDispatcher* forDirector(Director* director);
    // A node is being destroyed: every dispatcher drops the listeners tied
    // to it, so none keeps a pointer to a dead node.
    static void forgetNode(Node* node);

    // The listener hears events while the node runs and is not paused.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A fixed priority of 0 is reserved for scene-graph listeners.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A new custom listener added with fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // Changes the priority of a fixed-priority listener.
    void setPriority(EventListener* listener, int fixedPriority);

    // A disabled dispatcher delivers nothing.
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    bool hasEventListener(const EventListener::ListenerID& listenerID) const;
    // Registered listeners of an id, in no particular order (tests, tools).
    std::size_t getListenerCount(const EventListener::ListenerID& listenerID) const;

    // Orders change with the tree; the dispatcher sorts before each delivery
    // anyway, this only documents the hook for nodes.
    void markSceneGraphDirty() {}

private:
    using ListenerList = Vector<EventListener*>;

    bool prepareListener(EventListener* listener);
    void addListener(EventListener* listener);
    void removeListenersIf(const std::function<bool(EventListener*)>& predicate);
    void forEachListener(const std::function<void(EventListener*)>& visit);
    void collectTargets(Node* target, bool recursive, std::vector<Node*>* targets) const;
    void setPausedForTargets(Node* target, bool recursive, bool paused);

    // Registered listeners of the id in delivery order; sortListeners appends
    // them to sorted without retaining them.
    void sortListeners(const EventListener::ListenerID& listenerID, std::vector<EventListener*>* sorted);
    ListenerList sortedListeners(const EventListener::ListenerID& listenerID);
    std::unordered_map<const Node*, int> computeNodeOrder() const;
    static bool canHear(EventListener* listener);

    void dispatchToListeners(Event* event, const std::vector<EventListener*>& listeners);
    void dispatchTouchEvent(EventTouch* event);
    void endDispatch();

    static const EventListener::ListenerID& listenerIDForEvent(Event* event);

    void associate(EventListener* listener, Node* node);
    void dissociate(EventListener* listener);

    std::unordered_map<EventListener::ListenerID, ListenerList> _listeners;
    // How many registered listeners each node has here.
    std::unordered_map<const Node*, int> _nodeListenerCounts;
    // Changes asked for during a dispatch, applied when it ends.
    ListenerList _toAdd;
    ListenerList _toRemove;
    // sortedListeners' working lists, kept to spare allocations per event
    // (it calls nothing that could sort again while they are in use).
    std::vector<EventListener*> _beforeGraph;
    std::vector<EventListener*> _graph;
    std::vector<EventListener*> _afterGraph;
    // The delivery list of each dispatch depth: it holds a reference to each
    // of its listeners while their dispatch runs, and keeps its storage for
    // the next event (a deque: a nested dispatch adding a depth moves none
    // of the lists in use).
    std::deque<std::vector<EventListener*>> _deliveryLists;
    int _inDispatch = 0;
    bool _isEnabled = true;
};

} // namespace engine
