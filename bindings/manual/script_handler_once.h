#pragma once
// A script handler id that a one-shot engine callback owns: released once,
// after the call or, when the callback is dropped uncalled, with the last copy.

#include "scripting/LuaEngine.h"

class ScriptHandlerOnce {
public:
    explicit ScriptHandlerOnce(int id) : _id(id) {}
    ~ScriptHandlerOnce() { release(); }
    ScriptHandlerOnce(const ScriptHandlerOnce&) = delete;
    ScriptHandlerOnce& operator=(const ScriptHandlerOnce&) = delete;

    int id() const { return _id; }
    void release() {
        if (_id == 0)
            return;
        if (LuaEngine* engine = LuaEngine::peekInstance())
            engine->removeScriptHandler(_id);
        _id = 0;
    }

private:
    int _id;
};
