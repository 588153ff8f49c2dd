#pragma once

#include "engine/math/Geometry.h"

namespace engine {

class Node;

namespace utils {

// The world-space box around the node's content and every visible
// descendant that has an area; the zero rectangle when there is none.
Rect getCascadeBoundingBox(Node* node);

} // namespace utils
} // namespace engine
