#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
};

} // namespace engine
