#pragma once

// Stand-in declaration: the class exists for scripts; its behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
};

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create()
    {
        auto* object = new AnimationFrame();
        object->autorelease();
        return object;
    }
};

class Animation : public Ref {
public:
    static Animation* create()
    {
        auto* object = new Animation();
        object->autorelease();
        return object;
    }
};

} // namespace engine
