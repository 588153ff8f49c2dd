#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class Image : public Ref {
public:
    static Image* create()
    {
        auto* object = new Image();
        object->autorelease();
        return object;
    }
};

} // namespace engine
