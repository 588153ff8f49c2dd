#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class RenderTexture : public Node {
public:
    static RenderTexture* create()
    {
        auto* object = new RenderTexture();
        object->autorelease();
        return object;
    }
};

} // namespace engine
