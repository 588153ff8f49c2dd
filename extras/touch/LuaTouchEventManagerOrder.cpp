// Drawing order of the touchable nodes: a visit of the running scene the way
// it is drawn (children below z-order 0, the node, the other children), then
// global z-order, topmost last. The touchable list is sorted topmost first.

#include <algorithm>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "extras/touch/LuaTouchEventManager.h"

void LuaTouchEventManager::orderTouchableNodes() {
    if (_touchableNodes.empty())
        return;
    _visitCounter = 0;
    _visitNumbers.clear();
    engine::Scene* root = engine::Director::getInstance()->getRunningScene();
    if (!root)
        return;
    visitForOrder(root, true);
    std::stable_sort(_touchableNodes.begin(), _touchableNodes.end(), [this](LuaEventNode* a, LuaEventNode* b) {
        return _visitNumbers[a->getLookupNode()] > _visitNumbers[b->getLookupNode()];
    });
}

void LuaTouchEventManager::visitForOrder(engine::Node* node, bool isRoot) {
    // Drawing sorts the children first; the order must not wait for a frame.
    node->sortAllChildren();
    const engine::Vector<engine::Node*>& children = node->getChildren();
    std::size_t index = 0;
    for (; index < children.size(); ++index) {
        engine::Node* child = children.at(index);
        if (!child || child->getLocalZOrder() >= 0)
            break;
        visitForOrder(child, false);
    }
    if (_nodeToEventNode.count(node))
        _globalZBuckets[node->getGlobalZOrder()].push_back(node);
    for (; index < children.size(); ++index) {
        if (engine::Node* child = children.at(index))
            visitForOrder(child, false);
    }
    if (!isRoot)
        return;
    std::vector<float> keys;
    keys.reserve(_globalZBuckets.size());
    for (const auto& bucket : _globalZBuckets)
        keys.push_back(bucket.first);
    std::sort(keys.begin(), keys.end());
    for (float key : keys) {
        for (engine::Node* visited : _globalZBuckets[key])
            _visitNumbers[visited] = ++_visitCounter;
    }
    _globalZBuckets.clear();
}
