// cc.CallFunc:create(function[, extra table]): an action over LuaCallFunc
// that calls the script function with its target.

#include <memory>

#include "bindings/manual/manual_support.h"
#include "engine/2d/Node.h"
#include "lua_engine_cc_auto.h"
#include "lua_engine_cc_classes.h"
#include "scripting/LuaCallFunc.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"
#include "scripting/ScriptHandlerMgr.h"

using HandlerType = ScriptHandlerMgr::HandlerType;

namespace {

// The extra value given to cc.CallFunc:create, held in the registry. The
// action and all its clones share one of these (their callbacks are copies),
// so the reference is dropped once, when the last of them goes.
class ExtraValue {
public:
    ExtraValue(lua_State* L, int reference) : _L(L), _reference(reference) {}
    ~ExtraValue() { luaL_unref(_L, LUA_REGISTRYINDEX, _reference); }
    ExtraValue(const ExtraValue&) = delete;
    ExtraValue& operator=(const ExtraValue&) = delete;

    // Pushes the value when it is a table, the only kind handed to scripts; 1 when pushed.
    int pushWhenTable(lua_State* L) const {
        lua_rawgeti(L, LUA_REGISTRYINDEX, _reference);
        if (lua_istable(L, -1))
            return 1;
        lua_pop(L, 1);
        return 0;
    }

private:
    lua_State* _L;
    int _reference;
};

// The main state of L's host: a coroutine that made an action may be
// collected long before the action runs.
lua_State* mainStateOf(lua_State* L) {
    LuaStack* stack = LuaStack::fromState(L);
    return stack ? stack->getLuaState() : L;
}

// Calls the executing action's CALL_FUNC handler with (target[, extra table]).
struct CallFuncCallback {
    lua_State* L; // a main state
    std::shared_ptr<ExtraValue> extra;

    void operator()(void* action, engine::Node* target) const {
        const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(action, HandlerType::CALL_FUNC);
        if (!handler)
            return;
        LuaStack* stack = LuaStack::fromState(L);
        if (!stack)
            return;
        if (target)
            stack->pushObject(target, "cc.Node");
        else
            stack->pushNil();
        const int argumentCount = 1 + (extra ? extra->pushWhenTable(L) : 0);
        stack->executeFunctionByHandler(handler, argumentCount);
        stack->clean();
    }
};

} // namespace

int lua_manual_CallFunc_create(lua_State* L) {
    constexpr const char* label = "cc.CallFunc:create";
    const int argc = manual_argc(L);
    if (argc != 1 && argc != 2)
        return manual_wrong_count(L, label, argc, 1);
    const int handler = toluafix_ref_function(L, 2, 0);
    lua_State* mainState = mainStateOf(L);
    std::shared_ptr<ExtraValue> extra;
    if (argc == 2) {
        lua_pushvalue(L, 3);
        extra = std::make_shared<ExtraValue>(mainState, luaL_ref(L, LUA_REGISTRYINDEX));
    }
    auto* action = new LuaCallFunc();
    action->initWithFunction(CallFuncCallback{mainState, extra});
    action->autorelease();
    ScriptHandlerMgr::getInstance()->addObjectHandler(action, handler, HandlerType::CALL_FUNC);
    object_to_luaval<engine::CallFunc>(L, "cc.CallFunc", action);
    return 1;
}
