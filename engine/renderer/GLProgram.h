#pragma once

// GL programs, their cache and per-node program state.
// Stand-in declarations: the classes exist for scripts; their behaviour comes later.

#include "engine/base/Ref.h"

namespace engine {

class GLProgramState : public Ref {
public:
    static GLProgramState* create()
    {
        auto* object = new GLProgramState();
        object->autorelease();
        return object;
    }
};

class GLProgram : public Ref {
public:
    static GLProgram* create()
    {
        auto* object = new GLProgram();
        object->autorelease();
        return object;
    }
};

class GLProgramCache : public Ref {
public:
    static GLProgramCache* getInstance();
};

} // namespace engine
