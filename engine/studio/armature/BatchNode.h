#pragma once

#include "engine/2d/Node.h"

namespace engine {
namespace studio {

// A parent for armatures; armatures draw through the scene graph, so it
// adds nothing to a plain node's drawing.
class BatchNode : public Node {
public:
    static BatchNode* create();
    BatchNode() = default;
    bool init() override { return Node::init(); }
};

} // namespace studio
} // namespace engine
