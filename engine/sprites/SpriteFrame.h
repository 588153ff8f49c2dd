#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create()
    {
        auto* object = new SpriteFrame();
        object->autorelease();
        return object;
    }
};

} // namespace engine
