#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class TextureCache : public Ref {
public:
    static TextureCache* create()
    {
        auto* object = new TextureCache();
        object->autorelease();
        return object;
    }
};

} // namespace engine
