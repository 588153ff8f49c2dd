#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "extras/touch/LuaEventNode.h"

// The process-wide list of event nodes, one per engine node that scripts
// gave touch state. It goes away when its last event node is removed and
// comes back with the next lookup.
class LuaNodeManager : public engine::Ref {
public:
    static LuaNodeManager* getInstance();
    // The manager when it exists; never creates one.
    static LuaNodeManager* getInstanceIfAny();
    static void destroyInstance();

    // The node's event node (list order); a new one when there is none and create is set.
    LuaEventNode* getLuaNodeByNode(engine::Node* node, bool create);
    void removeLuaNode(LuaEventNode* eventNode);

    // Disables touch on the node's event node, detaches it and forgets it.
    void removeTouchStateOf(engine::Node* node);

    const engine::Vector<LuaEventNode*>& getEventNodes() const { return _eventNodes; }

protected:
    LuaNodeManager();
    ~LuaNodeManager() override;

private:
    static void onNodeDestroyed(engine::Node* node);

    engine::Vector<LuaEventNode*> _eventNodes;
};
