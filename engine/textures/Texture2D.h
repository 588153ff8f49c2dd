#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    static Texture2D* create()
    {
        auto* object = new Texture2D();
        object->autorelease();
        return object;
    }
};

} // namespace engine
