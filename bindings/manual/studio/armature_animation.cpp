// ccs.ArmatureAnimation's script handlers for movement and frame events, each
// filed under a LuaArmatureWrapper.

#include "bindings/manual/manual_support.h"
#include "bindings/manual/studio/armature_wrapper.h"
#include "engine/base/Vector.h"
#include "engine/studio/armature/Armature.h"
#include "engine/studio/armature/ArmatureAnimation.h"
#include "engine/studio/armature/Bone.h"
#include "lua_engine_studio_auto.h"
#include "lua_engine_studio_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

using engine::studio::Armature;
using engine::studio::ArmatureAnimation;
using engine::studio::Bone;
using engine::studio::MovementEventType;
using HandlerType = ScriptHandlerMgr::HandlerType;

// A new wrapper holding the handler; the returned vector is its one holder
// besides the autorelease pool.
engine::Vector<LuaArmatureWrapper*> wrapperFor(int handler) {
    // Created with one reference that the pool will drop. The vector filled below adds the
    // reference that carries the wrapper past the pool's next drain.
    auto* wrapper = new LuaArmatureWrapper();
    wrapper->autorelease();
    // Filing comes before the wrapper is handed out, so the handler can already be found when the
    // first event arrives.
    ScriptHandlerMgr::getInstance()->addObjectHandler(wrapper, handler, HandlerType::ARMATURE_EVENT);
    engine::Vector<LuaArmatureWrapper*> holder;
    holder.pushBack(wrapper);
    return holder;
}

// Delivers synchronously: the event and record live on this stack frame and the payload on the
// caller's, so nothing may keep these pointers after handleEvent returns.
void sendArmatureEvent(LuaArmatureWrapper* wrapper, int kind, ArmatureEventPayload payload) {
    LuaEngine* engine = LuaEngine::peekInstance();
    if (!engine)
        return;
    ArmatureEventData event{kind, payload};
    HandlerEventData record(wrapper, &event);
    engine->handleEvent(HandlerType::ARMATURE_EVENT, &record);
}

} // namespace

int lua_manual_studio_ArmatureAnimation_setMovementEventCallFunc(lua_State* L) {
    auto* animation = checkSelf<ArmatureAnimation>(L, 1, "ccs.ArmatureAnimation:setMovementEventCallFunc");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L,
                          "'setMovementEventCallFunc' function of ArmatureAnimation has wrong number of arguments: "
                          "%d, was expecting %d\n",
                          argc, 1);
    // The reference is taken once the argument count is known to be right, so a rejected call
    // leaves no id behind.
    const int handler = toluafix_ref_function(L, 2, 0);
    const engine::Vector<LuaArmatureWrapper*> holder = wrapperFor(handler);
    // The captured vector is what ties the handler's life to the callback: dropping the last copy
    // of the closure releases the wrapper, which then removes the handler.
    animation->setMovementEventCallFunc(
        [handler, holder](Armature* armature, MovementEventType type, const std::string& movementID) {
            if (!handler)
                return;
            // Built afresh for each event on the closure's stack; the movement type travels as a
            // plain int.
            ArmatureMovementEventInfo info{armature, static_cast<int>(type), movementID};
            sendArmatureEvent(holder.at(0), ARMATURE_EVENT_MOVEMENT, &info);
        });
    return 0;
}

int lua_manual_studio_ArmatureAnimation_setFrameEventCallFunc(lua_State* L) {
    auto* animation = checkSelf<ArmatureAnimation>(L, 1, "ccs.ArmatureAnimation:setFrameEventCallFunc");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L,
                          "'setFrameEventCallFunc' function of ArmatureAnimation has wrong number of arguments: %d, "
                          "was expecting %d\n",
                          argc, 1);
    const int handler = toluafix_ref_function(L, 2, 0);
    const engine::Vector<LuaArmatureWrapper*> holder = wrapperFor(handler);
    // Uses a wrapper separate from the movement callback's, so replacing one callback leaves the
    // other's handler registered.
    animation->setFrameEventCallFunc(
        [handler, holder](Bone* bone, const std::string& name, int originFrame, int currentFrame) {
            if (!handler)
                return;
            ArmatureFrameEventInfo info{bone, name, originFrame, currentFrame};
            // The kind tells the receiver how to read the untyped payload, so it must change
            // together with the info struct above.
            sendArmatureEvent(holder.at(0), ARMATURE_EVENT_FRAME, &info);
        });
    return 0;
}
