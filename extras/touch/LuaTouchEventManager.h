#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Vector.h"
#include "extras/touch/LuaEventNode.h"
#include "extras/touch/LuaTouchTargetNode.h"

namespace engine {
class EventListenerTouchAllAtOnce;
}

// Delivers the window's touches to the touch-enabled event nodes: in drawing
// order (topmost first), with a capture pass from the outermost event-node
// ancestor down before the target phase, swallowing, and targets that keep
// the rest of the gesture. A node that is never added to a scene; it listens
// through one all-at-once listener of the engine's event dispatcher.
class LuaTouchEventManager : public engine::Node {
public:
    using Touches = std::vector<engine::Touch*>;

    static LuaTouchEventManager* getInstance();
    // The manager when it exists; never creates one.
    static LuaTouchEventManager* getInstanceIfAny();
    static void destroyInstance();

    ~LuaTouchEventManager() override;
    std::string getDescription() const override;
    void cleanup() override;
    bool init() override;

    void addTouchableNode(LuaEventNode* eventNode);
    void removeTouchableNode(LuaEventNode* eventNode);

    void onTouchesBegan(const Touches& touches, engine::Event* event);
    void onTouchesMoved(const Touches& touches, engine::Event* event);
    void onTouchesEnded(const Touches& touches, engine::Event* event);
    void onTouchesCancelled(const Touches& touches, engine::Event* event);

    const engine::Vector<LuaEventNode*>& getTouchableNodes() const { return _touchableNodes; }
    const engine::Vector<LuaTouchTargetNode*>& getTouchTargets() const { return _touchTargets; }
    const std::set<int32_t>& getTouchIdsDown() const { return _touchIdsDown; }
    bool isListenerRunning() const { return _listenerRunning; }
    engine::EventListenerTouchAllAtOnce* getTouchListener() const { return _touchListener; }

protected:
    LuaTouchEventManager();

private:
    // Keeps the manager alive through one of its listener callbacks; a
    // destruction asked for meanwhile happens when the outermost one ends.
    class CallbackScope {
    public:
        explicit CallbackScope(LuaTouchEventManager* manager);
        ~CallbackScope();

    private:
        LuaTouchEventManager* _manager;
    };

    void startTouchListener();
    void orderTouchableNodes();
    void visitForOrder(engine::Node* node, bool isRoot);
    void walkBeganTouches(const Touches& touches, engine::Event* event);
    bool touchNodeOnBegan(LuaEventNode* eventNode, const Touches& touches, engine::Event* event);
    bool runBeganPhases(LuaTouchTargetNode* target, engine::Touch* followed, const Touches& touches,
                        engine::Event* event);
    void dispatchTouchEvent(const Touches& touches, engine::Event* event, int kind);
    void dispatchToTargets(const Touches& touches, engine::Event* event, int kind);
    bool dispatchToTarget(LuaTouchTargetNode* target, const Touches& touches, engine::Event* event, int kind);
    void dropTouchDisabledNodes();
    void clearTargets();

    std::set<int32_t> _touchIdsDown;
    engine::Vector<LuaEventNode*> _touchableNodes;
    engine::Vector<LuaTouchTargetNode*> _touchTargets;
    bool _listenerRunning = false;
    engine::EventListenerTouchAllAtOnce* _touchListener = nullptr;
    std::unordered_map<engine::Node*, LuaEventNode*> _nodeToEventNode;
    std::unordered_map<engine::Node*, int32_t> _visitNumbers;
    std::unordered_map<float, std::list<engine::Node*>> _globalZBuckets;
    int32_t _visitCounter = 0;
    bool _dispatching = false;
    int _callbackDepth = 0;
    bool _destroyPending = false;
};
