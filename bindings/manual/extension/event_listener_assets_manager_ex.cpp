// cc.EventListenerAssetsManagerEx:create: a listener of an assets manager's
// events that calls a script function.

#include <memory>

#include "bindings/manual/manual_support.h"
#include "engine/extension/AssetsAndParticles3D.h"
#include "lua_engine_extension_auto.h"
#include "scripting/LuaEngine.h"

namespace {

using engine::extension::AssetsManagerEx;
using engine::extension::EventAssetsManagerEx;
using engine::extension::EventListenerAssetsManagerEx;

// Frees the listener's handler id when the last copy of its callable goes.
class AssetsListenerHandler {
public:
    // The state is kept beside the id so that the destructor can tell whether the id still belongs
    // to the running engine.
    AssetsListenerHandler(lua_State* state, int handler) : _state(state), _handler(handler) {}
    ~AssetsListenerHandler() {
        LuaEngine* engine = LuaEngine::peekInstance();
        // Skipped for id 0, after the engine has gone, or when its stack runs another state, where
        // the same number could name a different function.
        if (_handler && engine && engine->getLuaStack() && engine->getLuaStack()->getLuaState() == _state)
            engine->removeScriptHandler(_handler);
    }
    int id() const { return _handler; }

private:
    lua_State* _state;
    int _handler;
};

} // namespace

// Called on the class, so the manager is in slot 2 and the function in slot 3.
int lua_manual_extension_EventListenerAssetsManagerEx_create(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", "create", argc, 2);
    // The manager's class is checked: anything else is a script error, not a crash.
    AssetsManagerEx* manager = nullptr;
    // The pointer is tested besides the result, so a null manager does not reach the listener.
    if (!luaval_to_object<AssetsManagerEx>(L, 2, "cc.AssetsManagerEx", &manager) || !manager)
        return luaL_error(L, "'create' of EventListenerAssetsManagerEx: argument 1 is not a cc.AssetsManagerEx");
    // Referencing the function comes last among the argument steps, so a failed check leaves no id
    // behind. The shared pointer lets the callback be copied while the id is freed once.
    auto handler = std::make_shared<AssetsListenerHandler>(L, toluafix_ref_function(L, 3, 0));
    auto callback = [handler](EventAssetsManagerEx* event) {
        LuaEngine* engine = LuaEngine::peekInstance();
        if (!engine || !handler->id())
            return;
        LuaStack* stack = engine->getLuaStack();
        lua_State* state = stack->getLuaState();
        // One value is pushed on either branch, matching the argument count given to the handler
        // call.
        if (event)
            toluafix_pushusertype_ccobject(state, static_cast<int>(event->_ID), &event->_luaID, event,
                                           "cc.EventAssetsManagerEx");
        else
            lua_pushnil(state);
        stack->executeFunctionByHandler(handler->id(), 1);
    };
    auto* listener = EventListenerAssetsManagerEx::create(manager, callback);
    // The script gets nil here; returning drops the local callback and its share of the handler.
    if (!listener) {
        lua_pushnil(L);
        return 1;
    }
    toluafix_pushusertype_ccobject(L, static_cast<int>(listener->_ID), &listener->_luaID, listener,
                                   "cc.EventListenerAssetsManagerEx");
    return 1;
}
