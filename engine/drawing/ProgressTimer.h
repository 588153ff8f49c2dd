#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class ProgressTimer : public Node {
public:
    static ProgressTimer* create()
    {
        auto* object = new ProgressTimer();
        object->autorelease();
        return object;
    }
};

} // namespace engine
