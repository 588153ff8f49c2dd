/*
 * Works bottom-up: each recursive call returns a box already in world space, so boxes merge
 * without further transforms. Visibility is tested for children only, not for the node passed in.
 */
#include "engine/2d/CascadeBoundingBox.h"

#include "engine/2d/Node.h"
#include "engine/math/AffineTransform.h"

namespace engine {
namespace utils {

Rect getCascadeBoundingBox(Node* node) {
    Rect box;
    if (!node)
        return box;
    bool merged = false;
    for (Node* child : node->getChildren()) {
        if (!child || !child->isVisible())
            continue;
        const Rect childBox = getCascadeBoundingBox(child);
        if (childBox.size.width <= 0 || childBox.size.height <= 0)
            continue;
        // The first box is copied, not merged: merging a box at (10, 10) sized 5 by 5 into the
        // zero rectangle would stretch it to the origin.
        if (merged)
            box.merge(childBox);
        else
            box = childBox;
        merged = true;
    }
    const Size& size = node->getContentSize();
    if (size.width > 0 && size.height > 0) {
        const Rect own =
            RectApplyAffineTransform(Rect(0, 0, size.width, size.height), node->getNodeToWorldAffineTransform());
        if (merged)
            box.merge(own);
        else
            box = own;
    }
    return box;
}

} // namespace utils
} // namespace engine
