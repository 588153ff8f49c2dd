#pragma once

// The action manager: runs the actions of their targets.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class ActionManager : public Ref {
public:
    static ActionManager* create()
    {
        auto* object = new ActionManager();
        object->autorelease();
        return object;
    }
};

} // namespace engine
