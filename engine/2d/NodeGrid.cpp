/*
 * Creates a node that holds a grid and a target through assignRetained, replacing either on
 * request and clearing both when destroyed.
 */
#include "engine/2d/NodeGrid.h"

#include "engine/base/RefOwnership.h"
#include "engine/renderer/Grid.h"

namespace engine {

NodeGrid* NodeGrid::create() {
    NodeGrid* node = new NodeGrid();
    if (!node->init()) {
        // Deleted directly, since the node has not been handed to the autorelease pool yet.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

NodeGrid::~NodeGrid() {
    assignRetained(_nodeGrid, static_cast<GridBase*>(nullptr));
    assignRetained(_gridTarget, static_cast<Node*>(nullptr));
}

void NodeGrid::setGrid(GridBase* grid) { assignRetained(_nodeGrid, grid); }

void NodeGrid::setTarget(Node* target) {
    // Holding itself would keep the grid node alive for ever.
    if (target != this)
        assignRetained(_gridTarget, target);
}

} // namespace engine
