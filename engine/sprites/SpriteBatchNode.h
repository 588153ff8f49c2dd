#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create()
    {
        auto* object = new SpriteBatchNode();
        object->autorelease();
        return object;
    }
};

} // namespace engine
