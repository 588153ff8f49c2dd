/*
 * Makes an initialised, autoreleased node; a caller that keeps it must retain it.
 */
#include "engine/studio/armature/BatchNode.h"

namespace engine {
namespace studio {

BatchNode* BatchNode::create() {
    auto* node = new BatchNode();
    node->init();
    node->autorelease();
    return node;
}

} // namespace studio
} // namespace engine
