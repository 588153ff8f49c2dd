#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create()
    {
        auto* object = new DrawNode();
        object->autorelease();
        return object;
    }
};

} // namespace engine
