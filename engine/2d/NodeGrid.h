#pragma once

#include "engine/2d/Node.h"

namespace engine {

class GridBase;

// A node whose subtree is drawn through a grid effect.
class NodeGrid : public Node {
public:
    static NodeGrid* create();

    GridBase* getGrid() const { return _nodeGrid; }
    void setGrid(GridBase* grid);
    // The node the effect applies to (held).
    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }

protected:
    NodeGrid() = default;
    ~NodeGrid() override;

    GridBase* _nodeGrid = nullptr;
    Node* _gridTarget = nullptr;
};

} // namespace engine
