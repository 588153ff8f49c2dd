#pragma once

#include <unordered_map>
#include <vector>

namespace engine {

class Node;

// What the dispatcher needs to know of the scene graph. Nodes sit above the
// events, so the node family fills these in (2d/Node.cpp) and the dispatcher
// calls them; the dispatcher only calls them with nodes, which exist only
// once Node.cpp is part of the program.
struct SceneGraphHooks {
    // Appends the node, and when recursive every node below it.
    void (*collectNodes)(Node* node, bool recursive, std::vector<Node*>* nodes) = nullptr;
    bool (*isNodeRunning)(const Node* node) = nullptr;
    // Numbers the running scene's nodes in drawing order, the first drawn 1.
    void (*numberInDrawingOrder)(std::unordered_map<const Node*, int>* order) = nullptr;
};

void setSceneGraphHooks(const SceneGraphHooks& hooks);
const SceneGraphHooks& sceneGraphHooks();

} // namespace engine
