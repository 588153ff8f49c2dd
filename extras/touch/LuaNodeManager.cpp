#include "extras/touch/LuaNodeManager.h"

#include "engine/2d/NodeDestroyNotice.h"

namespace {
LuaNodeManager* g_nodeManager = nullptr;
constexpr std::size_t kReservedEventNodes = 100;
} // namespace

LuaNodeManager* LuaNodeManager::getInstance() {
    if (!g_nodeManager)
        g_nodeManager = new LuaNodeManager();
    return g_nodeManager;
}

LuaNodeManager* LuaNodeManager::getInstanceIfAny() { return g_nodeManager; }

void LuaNodeManager::destroyInstance() {
    LuaNodeManager* manager = g_nodeManager;
    g_nodeManager = nullptr;
    if (manager)
        manager->release();
}

LuaNodeManager::LuaNodeManager() : _eventNodes(kReservedEventNodes) {
    engine::addNodeDestroyObserver(&LuaNodeManager::onNodeDestroyed);
}

LuaNodeManager::~LuaNodeManager() {
    engine::removeNodeDestroyObserver(&LuaNodeManager::onNodeDestroyed);
    _eventNodes.clear();
}

LuaEventNode* LuaNodeManager::getLuaNodeByNode(engine::Node* node, bool create) {
    for (LuaEventNode* eventNode : _eventNodes) {
        if (eventNode->getNode() == node)
            return eventNode;
    }
    if (!create)
        return nullptr;
    LuaEventNode* eventNode = LuaEventNode::create(node);
    _eventNodes.pushBack(eventNode);
    return eventNode;
}

void LuaNodeManager::removeLuaNode(LuaEventNode* eventNode) {
    const long index = _eventNodes.getIndex(eventNode);
    if (index < 0)
        return;
    _eventNodes.erase(static_cast<std::size_t>(index));
    if (_eventNodes.empty() && this == g_nodeManager)
        destroyInstance();
}

void LuaNodeManager::removeTouchStateOf(engine::Node* node) {
    LuaEventNode* eventNode = getLuaNodeByNode(node, false);
    if (!eventNode)
        return;
    // Keep it alive through the removal: the dispatcher may drop its last other reference.
    eventNode->retain();
    eventNode->setTouchEnabled(false);
    eventNode->detachNode();
    removeLuaNode(eventNode); // may destroy this manager
    eventNode->release();
}

// A dying node takes its touch state with it, so no dispatcher walk or
// ancestor lookup ever reaches a dead node.
void LuaNodeManager::onNodeDestroyed(engine::Node* node) {
    if (g_nodeManager)
        g_nodeManager->removeTouchStateOf(node);
}
