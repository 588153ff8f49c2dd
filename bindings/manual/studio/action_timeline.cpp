// ccs.ActionTimeline's frame-event and last-frame callbacks.

#include "bindings/manual/manual_support.h"
#include "engine/studio/timeline/ActionTimeline.h"
#include "lua_engine_studio_auto.h"
#include "lua_engine_studio_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaStack.h"

namespace {

using engine::studio::timeline::ActionTimeline;
using engine::studio::timeline::Frame;

// A handler id owned by the callable that holds it: freed with the callable
// (replaced, cleared, or the timeline gone); a copy (a cloned timeline)
// registers the function again under an id of its own.
class OwnedHandler {
public:
    // Takes over an id that is already registered; 0 stands for no handler.
    explicit OwnedHandler(int id) : _id(id) {}
    OwnedHandler(const OwnedHandler& other) : _id(0) {
        LuaEngine* engine = LuaEngine::peekInstance();
        if (other._id && engine) {
            const int id = engine->reallocateScriptHandler(other._id);
            // A failed registration is stored as 0, which the callbacks and the destructor treat
            // as nothing to run or free.
            _id = id > 0 ? id : 0;
        }
    }
    // Zeroing the source leaves one owner: after moving id 7, the old object's destructor does
    // nothing and the new one frees 7.
    OwnedHandler(OwnedHandler&& other) noexcept : _id(other._id) { other._id = 0; }
    // Without assignment, an object never has to release an id it already holds in order to take
    // another.
    OwnedHandler& operator=(const OwnedHandler&) = delete;
    OwnedHandler& operator=(OwnedHandler&&) = delete;
    ~OwnedHandler() {
        // The engine is looked up just for a nonzero id, and if it is already gone there is
        // nothing to free the id from.
        if (LuaEngine* engine = _id ? LuaEngine::peekInstance() : nullptr)
            engine->removeScriptHandler(_id);
    }
    int id() const { return _id; }

private:
    int _id;
};

LuaStack* scriptStack() {
    LuaEngine* engine = LuaEngine::peekInstance();
    return engine ? engine->getLuaStack() : nullptr;
}

} // namespace

int lua_manual_studio_ActionTimeline_setFrameEventCallFunc(lua_State* L) {
    auto* action = checkSelf<ActionTimeline>(L, 1, "ccs.ActionTimeline:setFrameEventCallFunc");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L,
                          "'setFrameEventCallFunc' function of ActionTimeline has wrong number of arguments: %d, "
                          "was expecting %d\n",
                          argc, 1);
    // Taken after the count check, so a call with the wrong number of arguments registers no
    // function.
    OwnedHandler handler(toluafix_ref_function(L, 2, 0));
    // Moving the owner into the closure hands the id over without a second registration; the local
    // is left at 0 and frees nothing on return.
    action->setFrameEventCallFunc([handler = std::move(handler)](Frame* frame) {
        LuaStack* stack = scriptStack();
        if (!handler.id() || !stack || !frame)
            return;
        lua_State* state = stack->getLuaState();
        // Asks for the script class of the actual frame object, so a script can reach the
        // functions of a derived frame; ccs.Frame is the fallback.
        const char* scriptClass = getLuaTypeName(frame, "ccs.Frame");
        toluafix_pushusertype_ccobject(state, static_cast<int>(frame->_ID), &frame->_luaID, frame,
                                       scriptClass ? scriptClass : "ccs.Frame");
        stack->executeFunctionByHandler(handler.id(), 1);
    });
    return 0;
}

int lua_manual_studio_ActionTimeline_setLastFrameCallFunc(lua_State* L) {
    auto* action = checkSelf<ActionTimeline>(L, 1, "ccs.ActionTimeline:setLastFrameCallFunc");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L,
                          "'setLastFrameCallFunc' function of ActionTimeline has wrong number of arguments: %d, "
                          "was expecting %d\n",
                          argc, 1);
    OwnedHandler handler(toluafix_ref_function(L, 2, 0));
    // Same ownership as the frame-event callback, but the script function is called with no
    // arguments, hence the 0.
    action->setLastFrameCallFunc([handler = std::move(handler)]() {
        LuaStack* stack = scriptStack();
        if (handler.id() && stack)
            stack->executeFunctionByHandler(handler.id(), 0);
    });
    return 0;
}
