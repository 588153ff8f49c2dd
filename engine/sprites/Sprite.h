#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create()
    {
        auto* object = new Sprite();
        object->autorelease();
        return object;
    }
};

} // namespace engine
