#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {
class Node;
}

// The call-func action made for scripts: executing it calls a script
// function (filed in the handler registry under CALL_FUNC) through a stored
// callback. Each clone files its own handler id for the same function.
class LuaCallFunc : public engine::CallFuncN {
public:
    using ScriptCallback = std::function<void(engine::Ref* action, engine::Node* target)>;

    LuaCallFunc() = default;
    // Frees this action's handlers: a clone may die without ever being seen
    // by scripts, and the engine only reports objects that were.
    ~LuaCallFunc() override;

    bool initWithFunction(const ScriptCallback& callback);

    // Calls the callback with (this action, its target); without a callback
    // it runs as a plain CallFuncN.
    void execute() override;
    // A new autoreleased action with the same callback and its own CALL_FUNC
    // handler id; null when this action has no CALL_FUNC handler.
    LuaCallFunc* clone() const override;

private:
    ScriptCallback _scriptCallback;
};
