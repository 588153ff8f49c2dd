#pragma once

#include <vector>

#include "engine/2d/Node.h"

namespace engine {

// Moves each child by a ratio of its own movement plus an offset, so far
// layers scroll slower than near ones. Children join only with a ratio and
// an offset.
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    void addChild(Node* child, int z, const Vec2& parallaxRatio, const Vec2& positionOffset);
    // The plain node forms are refused: a parallax child needs its ratio.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Ratio and offset a child was added with; false for another node.
    bool getParallaxOf(const Node* child, Vec2* ratio, Vec2* offset) const;

    // Places the children for the node's current world position.
    void updateParallax();
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

protected:
    ParallaxNode() = default;
    // Sum of the positions of this node and its ancestors.
    Vec2 absolutePosition() const;
    Vec2 placeFor(const Vec2& origin, const Vec2& ratio, const Vec2& offset) const;

    struct ParallaxChild {
        Node* child; // held by the children list
        Vec2 ratio;
        Vec2 offset;
    };
    std::vector<ParallaxChild> _parallaxChildren;
    Vec2 _lastPosition = Vec2(-100.0f, -100.0f);
};

} // namespace engine
