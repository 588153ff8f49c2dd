#include "engine/grids/NodeGrid.h"

#include "engine/base/RefOwnership.h"
#include "engine/grids/Grid.h"

namespace engine {

NodeGrid* NodeGrid::create() {
    NodeGrid* node = new NodeGrid();
    if (!node->init()) {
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

namespace engine {

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible)
        return;
    GridBase* grid = _nodeGrid && _nodeGrid->isActive() ? _nodeGrid : nullptr;
    if (grid)
        grid->beforeDraw();
    const bool capturing = grid && grid->isCapturing();
    // Captured or not, the node is placed the same: only the projection differs.
    Node::visit(renderer, parentTransform, parentFlags);
    if (capturing)
        grid->afterDraw(this);
}

void NodeGrid::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node::draw(renderer, transform, flags);
    if (_gridTarget)
        _gridTarget->visit(renderer, transform, flags);
}

} // namespace engine
