/*
 * Moves children by a chosen ratio of the node's own movement. Each child added with a ratio and
 * an offset gets an entry in _parallaxChildren. On each visit the positions of the node and its
 * ancestors are summed, and when the sum differs from _lastPosition the listed children are placed
 * again. A position set on such a child from outside is therefore overwritten at the next
 * movement.
 */
#include "engine/2d/ParallaxNode.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

ParallaxNode* ParallaxNode::create() {
    ParallaxNode* node = new ParallaxNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Adds up positions only; the scale and rotation of the ancestors play no part.
Vec2 ParallaxNode::absolutePosition() const {
    Vec2 position = _position;
    for (const Node* node = _parent; node; node = node->getParent())
        position += node->getPosition();
    return position;
}

// With origin 100, ratio 0.5 and offset 10, x is -100 + 50 + 10 = -40, which under a node at 100
// shows at 60. Ratio 1 follows the node fully, and ratio 0 stays still.
Vec2 ParallaxNode::placeFor(const Vec2& origin, const Vec2& ratio, const Vec2& offset) const {
    // The node's own movement is undone and replaced by the ratio of it.
    return Vec2(-origin.x + origin.x * ratio.x + offset.x, -origin.y + origin.y * ratio.y + offset.y);
}

void ParallaxNode::addChild(Node* child, int z, const Vec2& parallaxRatio, const Vec2& positionOffset) {
    if (!child) {
        log("ParallaxNode::addChild: the child is null");
        return;
    }
    if (child->getParent()) {
        log("ParallaxNode::addChild: the child already has a parent");
        return;
    }
    _parallaxChildren.push_back(ParallaxChild{child, parallaxRatio, positionOffset});
    // Placed at once, because updateParallax does nothing until the origin changes.
    child->setPosition(placeFor(absolutePosition(), parallaxRatio, positionOffset));
    Node::addChild(child, z, child->getName());
}

// Ends in the tag form, which only logs, so no child is added.
void ParallaxNode::addChild(Node* child) { addChild(child, 0, 0); }

void ParallaxNode::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, 0); }

void ParallaxNode::addChild(Node* child, int localZOrder, int tag) {
    log("ParallaxNode::addChild: use the form with a parallax ratio and an offset");
}

void ParallaxNode::addChild(Node* child, int localZOrder, const std::string& name) {
    log("ParallaxNode::addChild: use the form with a parallax ratio and an offset");
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // The entry goes before the base call, so updateParallax can no longer reach a child that has
    // been let go.
    _parallaxChildren.erase(std::remove_if(_parallaxChildren.begin(), _parallaxChildren.end(),
                                           [child](const ParallaxChild& entry) { return entry.child == child; }),
                            _parallaxChildren.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    _parallaxChildren.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

// Either output may be null; when the child is not listed, neither is written.
bool ParallaxNode::getParallaxOf(const Node* child, Vec2* ratio, Vec2* offset) const {
    for (const ParallaxChild& entry : _parallaxChildren) {
        if (entry.child != child)
            continue;
        if (ratio)
            *ratio = entry.ratio;
        if (offset)
            *offset = entry.offset;
        return true;
    }
    return false;
}

void ParallaxNode::updateParallax() {
    Vec2 origin = absolutePosition();
    if (origin == _lastPosition)
        return;
    for (const ParallaxChild& entry : _parallaxChildren)
        entry.child->setPosition(placeFor(origin, entry.ratio, entry.offset));
    _lastPosition = origin;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Must come before the base visit, so the children are drawn at their new places.
    updateParallax();
    Node::visit(renderer, parentTransform, parentFlags);
}

} // namespace engine
