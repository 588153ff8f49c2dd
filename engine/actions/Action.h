#pragma once

// Actions: the base action, finite-time actions, speed and follow.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class Action : public Ref {
public:
    static Action* create()
    {
        auto* object = new Action();
        object->autorelease();
        return object;
    }
};

class FiniteTimeAction : public Action {
public:
    static FiniteTimeAction* create()
    {
        auto* object = new FiniteTimeAction();
        object->autorelease();
        return object;
    }
};

class Follow : public Action {
public:
    static Follow* create()
    {
        auto* object = new Follow();
        object->autorelease();
        return object;
    }
};

class Speed : public Action {
public:
    static Speed* create()
    {
        auto* object = new Speed();
        object->autorelease();
        return object;
    }
};

} // namespace engine
