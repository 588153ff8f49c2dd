#pragma once

// Cameras.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class Camera : public Node {
public:
    static Camera* create()
    {
        auto* object = new Camera();
        object->autorelease();
        return object;
    }
};

} // namespace engine
