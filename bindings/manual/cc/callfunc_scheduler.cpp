// Script functions run by actions and by the scheduler: cc.CallFunc:create
// over LuaCallFunc, and the scheduler's script entries.

#include <memory>

#include "bindings/manual/cc/module.h"
#include "bindings/manual/manual_support.h"
#include "engine/2d/Node.h"
#include "engine/base/Scheduler.h"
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

int CallFunc_create(lua_State* L) {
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

int Scheduler_scheduleScriptFunc(lua_State* L) {
    constexpr const char* label = "cc.Scheduler:scheduleScriptFunc";
    auto* scheduler = checkSelf<engine::Scheduler>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 3)
        return manual_wrong_count(L, label, argc, 3);
    const int handler = toluafix_ref_function(L, 2, 0);
    const auto interval = static_cast<float>(tolua_tonumber(L, 3, 0));
    const bool paused = tolua_toboolean(L, 4, 0) != 0;
    const unsigned int entry = scheduler->scheduleScriptFunc(static_cast<unsigned int>(handler), interval, paused);
    tolua_pushnumber(L, static_cast<lua_Number>(entry));
    return 1;
}

// Entry ids are positive 32-bit numbers; anything else names no entry.
unsigned int toEntryId(lua_Number number) {
    if (!(number >= 0 && number <= 4294967295.0))
        return 0;
    return static_cast<unsigned int>(number);
}

int Scheduler_unscheduleScriptEntry(lua_State* L) {
    constexpr const char* label = "cc.Scheduler:unscheduleScriptEntry";
    auto* scheduler = checkSelf<engine::Scheduler>(L, 1, label);
    const int argc = manual_argc(L);
    if (argc != 1)
        return manual_wrong_count(L, label, argc, 1);
    scheduler->unscheduleScriptEntry(toEntryId(tolua_tonumber(L, 2, 0)));
    return 0;
}

const luaL_Reg kCallFuncFunctions[] = {
    {"create", CallFunc_create},
    {nullptr, nullptr},
};

const luaL_Reg kSchedulerFunctions[] = {
    {"scheduleScriptFunc", Scheduler_scheduleScriptFunc},
    {"unscheduleScriptEntry", Scheduler_unscheduleScriptEntry},
    {nullptr, nullptr},
};

} // namespace

int lua_engine_extendClass_CallFunc(lua_State* L) {
    manual_extend_class(L, "cc.CallFunc", kCallFuncFunctions);
    return 0;
}

int lua_engine_extendClass_Scheduler(lua_State* L) {
    manual_extend_class(L, "cc.Scheduler", kSchedulerFunctions);
    return 0;
}
