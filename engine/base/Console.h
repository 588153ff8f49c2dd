#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class Console : public Ref {
public:
    static Console* create()
    {
        auto* object = new Console();
        object->autorelease();
        return object;
    }
};

} // namespace engine
