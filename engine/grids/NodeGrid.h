#pragma once

#include "engine/2d/Node.h"

namespace engine {

class GridBase;

// A node whose subtree is drawn through a grid effect: while its grid is
// active, the target and the children are drawn into the grid's texture,
// which is then drawn on the grid's mesh; otherwise they draw as usual.
class NodeGrid : public Node {
public:
    static NodeGrid* create();

    GridBase* getGrid() const { return _nodeGrid; }
    void setGrid(GridBase* grid);
    // The node the effect applies to (held).
    void setTarget(Node* target);
    Node* getTarget() const { return _gridTarget; }
    // The window rectangle the grids of later effects cover (window pixels);
    // the zero rectangle, the default, stands for the whole window.
    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& rect) { _gridRect = rect; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    // Draws the target, at this node's place among its children.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    NodeGrid() = default;
    ~NodeGrid() override;

    GridBase* _nodeGrid = nullptr;
    Node* _gridTarget = nullptr;
    Rect _gridRect;
};

} // namespace engine
