/*
 * Builds autoreleased clipping nodes; without a region they start from Rect::ZERO, and a node
 * whose init fails is deleted and null returned.
 */
#include "engine/2d/ClippingRectangleNode.h"

namespace engine {

ClippingRectangleNode* ClippingRectangleNode::create() { return create(Rect::ZERO); }

ClippingRectangleNode* ClippingRectangleNode::create(const Rect& clippingRegion) {
    ClippingRectangleNode* node = new ClippingRectangleNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->setClippingRegion(clippingRegion);
    node->autorelease();
    return node;
}

} // namespace engine
