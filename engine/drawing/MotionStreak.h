#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/2d/Node.h"

namespace engine {

class MotionStreak : public Node {
public:
    static MotionStreak* create()
    {
        auto* object = new MotionStreak();
        object->autorelease();
        return object;
    }
};

} // namespace engine
