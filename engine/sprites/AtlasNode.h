#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class AtlasNode : public Node {
public:
    static AtlasNode* create()
    {
        auto* object = new AtlasNode();
        object->autorelease();
        return object;
    }
};

} // namespace engine
