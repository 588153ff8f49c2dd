// The hand-written functions of ccs.ArmatureAnimation, ccs.ArmatureDataManager
// and ccs.Bone: script handlers for movement, frame and load-progress events,
// each filed under a LuaArmatureWrapper, and the bone's movement-data flag.

#include "bindings/manual/studio/armature_wrapper.h"
#include "bindings/manual/manual_support.h"
#include "bindings/manual/studio/module.h"
#include "engine/base/Vector.h"
#include "engine/studio/armature/Armature.h"
#include "engine/studio/armature/ArmatureAnimation.h"
#include "engine/studio/armature/ArmatureDataManager.h"
#include "engine/studio/armature/Bone.h"
#include "lua_engine_studio_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaEventRecords.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

using engine::studio::Armature;
using engine::studio::ArmatureAnimation;
using engine::studio::ArmatureDataManager;
using engine::studio::Bone;
using engine::studio::MovementEventType;
using HandlerType = ScriptHandlerMgr::HandlerType;

// A new wrapper holding the handler; the returned vector is its one holder
// besides the autorelease pool.
engine::Vector<LuaArmatureWrapper*> wrapperFor(int handler) {
    // The wrapper starts with one reference, which autorelease gives to the pool. The vector must
    // take its own before the pool drains, or the wrapper would die and its destructor would
    // remove the handler.
    auto* wrapper = new LuaArmatureWrapper();
    wrapper->autorelease();
    // The wrapper's address is the key for the handler, so an event sent with this wrapper reaches
    // this function alone.
    ScriptHandlerMgr::getInstance()->addObjectHandler(wrapper, handler, HandlerType::ARMATURE_EVENT);
    engine::Vector<LuaArmatureWrapper*> holder;
    holder.pushBack(wrapper);
    return holder;
}

// Wraps the payload in two stack records and hands them to the script engine. The payload belongs
// to the caller, so it and both records are valid just for the duration of handleEvent.
void sendArmatureEvent(LuaArmatureWrapper* wrapper, int kind, ArmatureEventPayload payload) {
    LuaEngine* engine = LuaEngine::peekInstance();
    // With no script engine running, the event is dropped.
    if (!engine)
        return;
    ArmatureEventData event{kind, payload};
    HandlerEventData record(wrapper, &event);
    engine->handleEvent(HandlerType::ARMATURE_EVENT, &record);
}

int setMovementEventCallFunc(lua_State* L) {
    auto* animation = checkSelf<ArmatureAnimation>(L, 1,
                                                         "ccs.ArmatureAnimation:setMovementEventCallFunc");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L,
                          "'setMovementEventCallFunc' function of ArmatureAnimation has wrong number of arguments: "
                          "%d, was expecting %d\n",
                          argc, 1);
    const int handler = toluafix_ref_function(L, 2, 0);
    const engine::Vector<LuaArmatureWrapper*> holder = wrapperFor(handler);
    // The closure copies the vector and so keeps the wrapper alive as long as the closure exists.
    // When the last copy of the closure goes, the wrapper is released and its destructor frees the
    // handler.
    animation->setMovementEventCallFunc(
        [handler, holder](Armature* armature, MovementEventType type, const std::string& movementID) {
            // A zero id means there is no script function to run, so no event is built.
            if (!handler)
                return;
            ArmatureMovementEventInfo info{armature, static_cast<int>(type), movementID};
            // The kind and the payload type must agree, since the payload is passed on without its
            // own type: a movement kind goes with ArmatureMovementEventInfo.
            sendArmatureEvent(holder.at(0), ARMATURE_EVENT_MOVEMENT, &info);
        });
    return 0;
}

int setFrameEventCallFunc(lua_State* L) {
    auto* animation = checkSelf<ArmatureAnimation>(L, 1,
                                                         "ccs.ArmatureAnimation:setFrameEventCallFunc");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L,
                          "'setFrameEventCallFunc' function of ArmatureAnimation has wrong number of arguments: %d, "
                          "was expecting %d\n",
                          argc, 1);
    const int handler = toluafix_ref_function(L, 2, 0);
    const engine::Vector<LuaArmatureWrapper*> holder = wrapperFor(handler);
    // Keeps its wrapper alive in the same way as the movement callback. Each call to this function
    // makes a fresh wrapper, so movement and frame handlers on one animation do not share a key.
    animation->setFrameEventCallFunc(
        [handler, holder](Bone* bone, const std::string& name, int originFrame, int currentFrame) {
            if (!handler)
                return;
            ArmatureFrameEventInfo info{bone, name, originFrame, currentFrame};
            // The frame kind must go with ArmatureFrameEventInfo; holder.at(0) is valid because
            // wrapperFor puts exactly one wrapper in the vector.
            sendArmatureEvent(holder.at(0), ARMATURE_EVENT_FRAME, &info);
        });
    return 0;
}

// A path argument: a string or a number (as its text); anything else refused.
bool readPath(lua_State* L, int index, std::string* out) {
    // An absent argument has a type of its own in Lua and is refused here just like nil.
    if (lua_type(L, index) != LUA_TSTRING && lua_type(L, index) != LUA_TNUMBER)
        return false;
    std::size_t length = 0;
    // A number is converted in its stack slot, so 12 is read as the text "12".
    const char* text = lua_tolstring(L, index, &length);
    out->assign(text, length);
    return true;
}

int addArmatureFileInfoAsync(lua_State* L) {
    auto* manager = checkSelf<ArmatureDataManager>(L, 1,
                                                         "ccs.ArmatureDataManager:addArmatureFileInfoAsync");
    const int argc = manual_argc(L);
    // Two arguments are one path and the function; four are three paths and the function.
    if (argc != 2 && argc != 4)
        return luaL_error(L,
                          "'addArmatureFileInfoAsync' function of ArmatureDataManager has wrong number of arguments: "
                          "%d, was expecting %d\n",
                          argc, 2);
    std::string paths[3];
    // The last argument is the function and the rest are paths. With argc 4 the paths are in slots
    // 2 to 4 and the function in slot 5, which is argc + 1.
    const int pathCount = argc - 1;
    // The paths are checked before the function is referenced, so a refused path leaves no handler
    // id behind. The error counts arguments without self: slot 3 is reported as argument 2.
    for (int i = 0; i < pathCount; ++i)
        if (!readPath(L, 2 + i, &paths[i]))
            return luaL_error(L, "'addArmatureFileInfoAsync' function of ArmatureDataManager: argument %d is not a "
                                 "file path (a string), got %s",
                              i + 1, luaL_typename(L, 2 + i));
    const int handler = toluafix_ref_function(L, argc + 1, 0);
    // No vector holds this wrapper. Once the pool lets go, it lives on just as long as the manager
    // it is passed to keeps a reference.
    auto* wrapper = new LuaArmatureWrapper();
    wrapper->autorelease();
    ScriptHandlerMgr::getInstance()->addObjectHandler(wrapper, handler, HandlerType::ARMATURE_EVENT);
    // The cast turns a member of the wrapper class into the general selector type. Such a selector
    // may be called just on a LuaArmatureWrapper, which is why the wrapper is passed along as its
    // target.
    const auto selector =
        static_cast<engine::studio::SEL_SCHEDULE>(&LuaArmatureWrapper::addArmatureFileInfoAsyncCallBack);
    if (pathCount == 1)
        manager->addArmatureFileInfoAsync(paths[0], wrapper, selector);
    else
        manager->addArmatureFileInfoAsync(paths[0], paths[1], paths[2], wrapper, selector);
    return 0;
}

int setIgnoreMovementBoneData(lua_State* L) {
    auto* bone = checkSelf<Bone>(L, 1, "ccs.Bone:setIgnoreMovementBoneData");
    const int argc = manual_argc(L);
    if (argc != 1)
        return luaL_error(L,
                          "'setIgnoreMovementBoneData' function of Bone  has wrong number of arguments: %d, was "
                          "expecting %d\n",
                          argc, 1);
    // Lua truth rules apply: nil and false clear the flag, while the number 0 and an empty string
    // set it.
    bone->setIgnoreMovementBoneData(tolua_toboolean(L, 2, 0) != 0);
    return 0;
}

int getIgnoreMovementBoneData(lua_State* L) {
    auto* bone = checkSelf<Bone>(L, 1, "ccs.Bone:getIgnoreMovementBoneData");
    const int argc = manual_argc(L);
    if (argc != 0)
        return luaL_error(L,
                          "'getIgnoreMovementBoneData' function of Bone  has wrong number of arguments: %d, was "
                          "expecting %d\n",
                          argc, 0);
    // Pushes a real Lua boolean, so a cleared flag tests false in a script; a pushed number 0
    // would test true.
    tolua_pushboolean(L, bone->getIgnoreMovementBoneData());
    return 1;
}

} // namespace

// Adds the two callback setters to the script class by name. The pair of null pointers ends the
// list and must stay last; nothing is returned to Lua.
int lua_engine_studio_extendClass_ArmatureAnimation(lua_State* L) {
    static const luaL_Reg functions[] = {{"setMovementEventCallFunc", setMovementEventCallFunc},
                                         {"setFrameEventCallFunc", setFrameEventCallFunc},
                                         {nullptr, nullptr}};
    manual_extend_class(L, "ccs.ArmatureAnimation", functions);
    return 0;
}

// Adds the asynchronous loader to the script class; new entries belong before the null pair.
int lua_engine_studio_extendClass_ArmatureDataManager(lua_State* L) {
    static const luaL_Reg functions[] = {{"addArmatureFileInfoAsync", addArmatureFileInfoAsync}, {nullptr, nullptr}};
    manual_extend_class(L, "ccs.ArmatureDataManager", functions);
    return 0;
}

// Adds the flag's setter and getter to the script class. Both names are looked up by scripts, so
// changing a string here changes the script interface.
int lua_engine_studio_extendClass_Bone(lua_State* L) {
    static const luaL_Reg functions[] = {{"setIgnoreMovementBoneData", setIgnoreMovementBoneData},
                                         {"getIgnoreMovementBoneData", getIgnoreMovementBoneData},
                                         {nullptr, nullptr}};
    manual_extend_class(L, "ccs.Bone", functions);
    return 0;
}
