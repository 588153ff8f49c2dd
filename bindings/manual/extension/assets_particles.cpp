// Hand-written additions for the asset managers and the 3D particle systems:
// the script delegate of cc.AssetsManager, the script listener of
// cc.AssetsManagerEx's events, and a particle system's pool.

#include <cmath>
#include <memory>

#include "bindings/manual/extension/module.h"
#include "bindings/manual/manual_support.h"
#include "engine/extension/AssetsAndParticles3D.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

using engine::extension::AssetsManager;
using engine::extension::AssetsManagerEx;
using engine::extension::EventAssetsManagerEx;
using engine::extension::EventListenerAssetsManagerEx;
using HandlerType = ScriptHandlerMgr::HandlerType;

// Connects script functions to native extension objects in three ways. For an assets manager,
// setDelegate installs one native delegate and files the functions in the handler registry under
// it; the delegate looks them up again at each event. For an event listener, the function's id
// lives in a shared holder captured by the native callback. Particle pools are handed out by
// address, and their live particles are copied into a fresh table. The extend function at the end
// adds these functions to their script classes, one class per step number.
constexpr int kAssetsScriptTypeOffset = static_cast<int>(HandlerType::ASSETSMANAGER_PROGRESS);

// Implements the manager's delegate by calling the handlers registered
// under this object; it is the manager's user object, which owns it.
class LuaAssetsManagerDelegateProtocol : public engine::Ref,
                                         public engine::extension::AssetsManagerDelegateProtocol {
public:
    void onError(int errorCode) override { notice(HandlerType::ASSETSMANAGER_ERROR, errorCode); }
    void onProgress(int percent) override { notice(HandlerType::ASSETSMANAGER_PROGRESS, percent); }
    // Success carries no number, so 0 fills the value the event record points to.
    void onSuccess() override { notice(HandlerType::ASSETSMANAGER_SUCCESS, 0); }

private:
    // The handler is looked up at each event, so a function registered after the delegate was
    // installed is found without touching the delegate.
    void notice(HandlerType kind, int value)
    {
        // The class has two bases whose addresses may differ, and the registry goes by object
        // pointer, so this cast must match the one used when the handler was added.
        auto* self = static_cast<engine::Ref*>(this);
        if (!ScriptHandlerMgr::getInstance()->getObjectHandler(self, kind))
            return;
        // A handler may drop the manager and with it this delegate.
        retain();
        // The record holds the address of the local value, so it is good only until handleEvent
        // returns.
        HandlerEventData data(self, &value);
        LuaEngine::getInstance()->handleEvent(kind, &data);
        // This may destroy the delegate, so no member may be used after it.
        release();
    }
};

// Script passes a function and an event type, one call per kind of event. The first call creates
// the delegate; later ones reuse it and only add a handler.
int assetsManagerSetDelegate(lua_State* L)
{
    auto* manager = tolua_checkself<AssetsManager>(L, "cc.AssetsManager", "cc.AssetsManager:setDelegate");
    const int argc = manual_argc(L);
    // The count leaves out self: the two arguments sit in slots 2 and 3.
    if (argc != 2)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d\n", "cc.AssetsManager:setDelegate",
                          argc, 2);
    // The cast yields null both when there is no delegate and when it is of another class; in
    // either case a script delegate takes its place.
    auto* delegate = dynamic_cast<LuaAssetsManagerDelegateProtocol*>(manager->getDelegate());
    if (!delegate) {
        delegate = new LuaAssetsManagerDelegateProtocol();
        manager->setUserObject(delegate); // the manager's reference keeps it
        manager->setDelegate(delegate);
        // Gives up the reference from new. It must come after setUserObject, or the delegate would
        // be destroyed here while the manager points to it.
        delegate->release();
    }
    const int handler = toluafix_ref_function(L, 2, 0);
    const double type = tolua_tonumber(L, 3, 0);
    // Converting a NaN or an out-of-range double to int is undefined, so NaN and infinities become
    // 0 and 5e12 becomes 1e9 first.
    const double clamped = std::isfinite(type) ? std::fmax(-1e9, std::fmin(1e9, type)) : 0;
    // Type 0 gives ASSETSMANAGER_PROGRESS; 1.9 truncates to 1 and gives the kind numbered one
    // higher.
    const auto kind = static_cast<HandlerType>(static_cast<int>(clamped) + kAssetsScriptTypeOffset);
    ScriptHandlerMgr::getInstance()->addObjectHandler(static_cast<engine::Ref*>(delegate), handler, kind);
    return 0;
}

// Frees the listener's handler id when the last copy of its callable goes.
class ListenerHandler {
public:
    // Share it through a shared_ptr: a plain copy would run the destructor as well and free the
    // same id twice.
    ListenerHandler(lua_State* state, int handler) : _state(state), _handler(handler) {}
    ~ListenerHandler()
    {
        LuaEngine* engine = LuaEngine::peekInstance();
        // An id means something only in the state that issued it. If the engine is gone or now
        // runs another state, nothing is freed.
        if (_handler && engine && engine->getLuaStack() && engine->getLuaStack()->getLuaState() == _state)
            engine->removeScriptHandler(_handler);
    }
    int id() const { return _handler; }

private:
    lua_State* _state;
    int _handler;
};

// Slot 1 is the class itself, slot 2 the manager and slot 3 the function. The result is the
// listener, or nil when none could be made.
int listenerCreate(lua_State* L)
{
    const int argc = manual_argc(L);
    if (argc != 2)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", "create", argc, 2);
    // The manager's class is checked: anything else is a script error, not a crash.
    AssetsManagerEx* manager = nullptr;
    if (!luaval_to_object<AssetsManagerEx>(L, 2, "cc.AssetsManagerEx", &manager) || !manager)
        return luaL_error(L, "'create' of EventListenerAssetsManagerEx: argument 1 is not a cc.AssetsManagerEx");
    // Taken only after the argument checks, because luaL_error leaves the function and an id
    // referenced earlier would stay behind. Copies of the callback share this one holder.
    auto handler = std::make_shared<ListenerHandler>(L, toluafix_ref_function(L, 3, 0));
    auto callback = [handler](EventAssetsManagerEx* event) {
        LuaEngine* engine = LuaEngine::peekInstance();
        if (!engine || !handler->id())
            return;
        LuaStack* stack = engine->getLuaStack();
        // The argument is pushed on the engine's current state, where the handler runs, not on the
        // L that create was called with.
        lua_State* state = stack->getLuaState();
        // A null event is passed as nil, so the argument count of 1 below holds in both cases.
        if (event)
            toluafix_pushusertype_ccobject(state, static_cast<int>(event->_ID), &event->_luaID, event,
                                           "cc.EventAssetsManagerEx");
        else
            lua_pushnil(state);
        stack->executeFunctionByHandler(handler->id(), 1);
    };
    auto* listener = EventListenerAssetsManagerEx::create(manager, callback);
    if (!listener) {
        lua_pushnil(L);
        return 1;
    }
    toluafix_pushusertype_ccobject(L, static_cast<int>(listener->_ID), &listener->_luaID, listener,
                                   "cc.EventListenerAssetsManagerEx");
    return 1;
}

// Pushes the address of the system's own pool, not a copy, so the script value does not keep the
// pool alive.
int getParticlePool(lua_State* L)
{
    auto* system = tolua_checkself<engine::ParticleSystem3D>(L, "cc.ParticleSystem3D",
                                                             "cc.ParticleSystem3D:getParticlePool");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n",
                          "cc.ParticleSystem3D:getParticlePool", argc, 0);
    tolua_pushusertype(L, &system->getParticlePool(), "cc.ParticlePool");
    return 1;
}

// One entry per live particle, indexed from 1: its position and remaining life.
int particlePoolActiveDataList(lua_State* L)
{
    auto* pool = static_cast<engine::ParticlePool*>(tolua_tousertype(L, 1, nullptr));
    // Created before the null test, so a missing pool answers an empty table and not nil.
    lua_newtable(L);
    if (!pool)
        return 1;
    int index = 1;
    for (engine::Particle3D* particle : pool->getActiveDataList()) {
        if (!particle)
            continue;
        lua_newtable(L);
        vec3_to_luaval(L, particle->position);
        lua_setfield(L, -2, "position");
        lua_pushnumber(L, particle->timeToLive);
        lua_setfield(L, -2, "timeToLive");
        // Stores the entry in the list and pops it. The index moves only here, so null particles
        // leave no holes: A, null, B become entries 1 and 2.
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

} // namespace

// Each call handles the one class chosen by step; a step without a case, such as 3 or 4, does
// nothing.
int lua_engine_extension_extendClass_AssetsAndParticles(lua_State* L, int step)
{
    static const luaL_Reg managerFunctions[] = {{"setDelegate", assetsManagerSetDelegate}, {nullptr, nullptr}};
    static const luaL_Reg manifestFunctions[] = {{nullptr, nullptr}};
    static const luaL_Reg listenerFunctions[] = {{"create", listenerCreate}, {nullptr, nullptr}};
    static const luaL_Reg systemFunctions[] = {{"getParticlePool", getParticlePool}, {nullptr, nullptr}};
    static const luaL_Reg poolFunctions[] = {{"getActiveDataList", particlePoolActiveDataList}, {nullptr, nullptr}};
    switch (step) {
    case 2: manual_extend_class(L, "cc.AssetsManager", managerFunctions); break;
    case 5: manual_extend_class(L, "cc.Manifest", manifestFunctions); break;
    case 6: manual_extend_class(L, "cc.EventListenerAssetsManagerEx", listenerFunctions); break;
    case 7: manual_extend_class(L, "cc.ParticleSystem3D", systemFunctions); break;
    case 8: manual_extend_class(L, "cc.ParticlePool", poolFunctions); break; // only when that class exists
    default: break;
    }
    return 0;
}
