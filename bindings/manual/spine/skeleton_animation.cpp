// sp.SkeletonAnimation: LuaSkeletonAnimation and the six hand-written
// functions of the class, which turn the node's start, end, complete and
// event reports into one event table for a script handler.

#include "bindings/manual/spine/module.h"

#include <cmath>

#include "bindings/manual/manual_support.h"
#include "lua_engine_spine_auto.h"
#include "lua_engine_spine_classes.h"
#include "scripting/LuaEngine.h"
#include "scripting/LuaValue.h"
#include "scripting/ScriptHandlerMgr.h"

namespace {

using engine::spine::SkeletonAnimation;
using HandlerType = ScriptHandlerMgr::HandlerType;

constexpr const char* kClass = "sp.SkeletonAnimation";
// Script kinds 0 to 3 are offsets from this value, so the four spine handler kinds must stay
// consecutive and in the order start, end, complete, event. Kind 2, for example, is filed as this
// value plus 2.
constexpr int kFirstSpineKind = static_cast<int>(HandlerType::SPINE_ANIMATION_START);
// Indexed directly by script kind with no bounds check; registration lets just 0 to 3 through, and
// the order must match the cases in installListener.
const char* const kTypeNames[] = {"start", "end", "complete", "event"};

// The name of the track's current animation; "" when there is none.
std::string animationName(SkeletonAnimation* node, int track) {
    auto* state = node->getState();
    // The range test comes before getCurrent, so a negative or too large track gives an empty name
    // instead of an out-of-range lookup.
    if (!state || track < 0 || track >= state->getTrackCount())
        return "";
    auto* entry = state->getCurrent(track);
    return entry && entry->animation ? entry->animation->name : "";
}

// Builds the event table, pushes it and runs the handler. With a null node, a zero handler or no
// usable Lua state it returns 0 before touching the stack; the listeners below discard the result.
int sendSpineEvent(SkeletonAnimation* node, int handler, int scriptKind, int track, int loopCount,
                   const engine::spine::EventData* event) {
    LuaEngine* engine = LuaEngine::peekInstance();
    LuaStack* stack = engine ? engine->getLuaStack() : nullptr;
    if (!node || !handler || !stack || !stack->getLuaState())
        return 0;
    LuaValueDict table;
    table["type"] = LuaValue::stringValue(kTypeNames[scriptKind]);
    table["trackIndex"] = LuaValue::intValue(track);
    table["animation"] = LuaValue::stringValue(animationName(node, track));
    // Carries a real count for complete events; the other listeners pass 0.
    table["loopCount"] = LuaValue::intValue(loopCount);
    // Just the event kind passes a record, so the tables of start, end and complete have no
    // eventData field.
    if (event) {
        LuaValueDict data;
        data["name"] = LuaValue::stringValue(event->name);
        data["intValue"] = LuaValue::intValue(event->intValue);
        data["floatValue"] = LuaValue::floatValue(event->floatValue);
        data["stringValue"] = LuaValue::stringValue(event->stringValue);
        table["eventData"] = LuaValue::dictValue(data);
    }
    stack->pushLuaValueDict(table);
    // The 1 is the number of arguments on the stack, here the table just pushed.
    return stack->executeFunctionByHandler(handler, 1);
}

// Sets the node listener that matches the script kind. The closures capture the handler id by
// value and the node as a raw pointer, which does not keep the node alive, so a listener must not
// be called after its node is gone.
void installListener(SkeletonAnimation* node, int handler, int scriptKind) {
    switch (scriptKind) {
        case 0:
            node->setStartListener([node, handler](int track) { sendSpineEvent(node, handler, 0, track, 0, nullptr); });
            break;
        case 1:
            node->setEndListener([node, handler](int track) { sendSpineEvent(node, handler, 1, track, 0, nullptr); });
            break;
        case 2:
            node->setCompleteListener(
                [node, handler](int track, int loops) { sendSpineEvent(node, handler, 2, track, loops, nullptr); });
            break;
        case 3:
            node->setEventListener([node, handler](int track, const engine::spine::EventData& event) {
                sendSpineEvent(node, handler, 3, track, 0, &event);
            });
            break;
        default:
            break;
    }
}

SkeletonAnimation* checkedNode(lua_State* L, const char* label) { return checkSelf<SkeletonAnimation>(L, 1, label); }

// The expected count in the message is fixed at 3, the count both callers accept. luaL_error does
// not return; the int result merely lets callers write it as a return statement.
int countSkeletonArgumentsError(lua_State* L, const char* name, int argc) {
    return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", name, argc, 3);
}

} // namespace

// Slot 1 holds the class the function is called on and is not counted, so with argc 2 the paths
// sit in slots 2 and 3, and an optional scale in slot 4.
int lua_manual_spine_SkeletonAnimation_create(lua_State* L) {
    const int argc = manual_argc(L);
    if (argc != 2 && argc != 3)
        return luaL_error(L,
                          "'createWithFile' function of SkeletonAnimation has wrong number of arguments: %d, "
                          "was expecting %d\n",
                          argc, 2);
    const char* skeleton = tolua_tostring(L, 2, "");
    const char* atlas = tolua_tostring(L, 3, "");
    const float scale = argc == 3 ? static_cast<float>(tolua_tonumber(L, 4, 1)) : 1.0f;
    // Either text pointer can be null when the script passes a value that is not a string, and a
    // std::string cannot be built from null, so null becomes an empty path.
    LuaSkeletonAnimation* node = LuaSkeletonAnimation::create(skeleton ? skeleton : "", atlas ? atlas : "", scale);
    if (!node) {
        lua_pushnil(L);
        return 1;
    }
    // The object is pushed under kClass, so scripts see sp.SkeletonAnimation and its functions,
    // whatever the C++ subclass.
    toluafix_pushusertype_ccobject(L, static_cast<int>(node->_ID), &node->_luaID, node, kClass);
    return 1;
}

int lua_manual_spine_SkeletonAnimation_registerSpineEventHandler(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kClass, 0, &err) || !toluafix_isfunction(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err)) {
        tolua_error(L, "#ferror in function 'registerSpineEventHandler'.", &err);
        return 0;
    }
    auto* node = checkedNode(L, "sp.SkeletonAnimation:registerSpineEventHandler");
    const double kind = lua_tonumber(L, 3);
    // Converting a NaN or out-of-range double to int is undefined, so the range is tested first
    // and such values become -1. The cast truncates toward zero: 2.9 gives 2, and -0.5 gives 0.
    const int scriptKind = std::isfinite(kind) && kind > -1e9 && kind < 1e9 ? static_cast<int>(kind) : -1;
    if (scriptKind < 0 || scriptKind > 3)
        return 0; // other kinds register nothing (and take no handler id)
    const int handler = toluafix_ref_function(L, 2, 0);
    installListener(node, handler, scriptKind);
    // Files the id under the node and its kind, which is how unregistering and the node's
    // destructor find it again.
    ScriptHandlerMgr::getInstance()->addObjectHandler(node, handler,
                                                      static_cast<HandlerType>(kFirstSpineKind + scriptKind));
    return 0;
}

int lua_manual_spine_SkeletonAnimation_unregisterSpineEventHandler(lua_State* L) {
    tolua_Error err{};
    if (!tolua_isusertype(L, 1, kClass, 0, &err) || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnoobj(L, 3, &err)) {
        tolua_error(L, "#ferror in function 'unregisterSpineEventHandler'.", &err);
        return 0;
    }
    auto* node = checkedNode(L, "sp.SkeletonAnimation:unregisterSpineEventHandler");
    const double kind = lua_tonumber(L, 2);
    // Exactly 1, 2 or 3 selects end, complete or event; other numbers, 0 and 2.5 alike, select the
    // start handler.
    const int offset = kind == 1 || kind == 2 || kind == 3 ? static_cast<int>(kind) : 0;
    ScriptHandlerMgr::getInstance()->removeObjectHandler(node, static_cast<HandlerType>(kFirstSpineKind + offset));
    return 0;
}

// Handles the form with two integer factors; other argument counts go to the generated function,
// which reads the same untouched Lua stack.
int lua_manual_spine_SkeletonAnimation_setBlendFunc(lua_State* L) {
    if (manual_argc(L) != 2)
        return lua_engine_spine_SkeletonRenderer_setBlendFunc(L);
    auto* node = checkedNode(L, "sp.SkeletonAnimation:setBlendFunc");
    int src = 0, dst = 0;
    // Both factors must convert before the node is changed; if one fails, the old blend function
    // stays.
    if (luaval_to_int32(L, 2, &src, "sp.SkeletonAnimation:setBlendFunc") &&
        luaval_to_int32(L, 3, &dst, "sp.SkeletonAnimation:setBlendFunc"))
        node->setBlendFunc(engine::BlendFunc{static_cast<unsigned int>(src), static_cast<unsigned int>(dst)});
    return 0;
}

int lua_manual_spine_SkeletonAnimation_addAnimation(lua_State* L) {
    auto* node = checkedNode(L, "sp.SkeletonAnimation:addAnimation");
    const int argc = manual_argc(L);
    if (argc != 3 && argc != 4)
        return countSkeletonArgumentsError(L, "addAnimation", argc);
    int track = 0;
    std::string name;
    bool loop = false;
    double delay = 0;
    // The conversions stop at the first failure, before the node is touched. The delay is read
    // just when a fourth argument was given and otherwise stays 0.
    if (!luaval_to_int32(L, 2, &track) || !luaval_to_std_string(L, 3, &name) || !luaval_to_boolean(L, 4, &loop) ||
        (argc == 4 && !luaval_to_number(L, 5, &delay)))
        return 0; // a failed conversion is silent
    node->addAnimation(track, name, loop, static_cast<float>(delay));
    // Cutting the stack to slot 1 leaves the node itself as the result, so script calls can be
    // chained.
    lua_settop(L, 1);
    return 1;
}

int lua_manual_spine_SkeletonAnimation_setAnimation(lua_State* L) {
    auto* node = checkedNode(L, "sp.SkeletonAnimation:setAnimation");
    const int argc = manual_argc(L);
    if (argc != 3)
        return countSkeletonArgumentsError(L, "setAnimation", argc);
    int track = 0;
    std::string name;
    bool loop = false;
    // On a failed conversion the script gets no result, whereas success returns the node.
    if (!luaval_to_int32(L, 2, &track) || !luaval_to_std_string(L, 3, &name) || !luaval_to_boolean(L, 4, &loop))
        return 0;
    node->setAnimation(track, name, loop);
    lua_settop(L, 1);
    return 1;
}

LuaSkeletonAnimation* LuaSkeletonAnimation::create(const std::string& skeletonFile, const std::string& atlasFile,
                                                   float scale) {
    auto* node = new (std::nothrow) LuaSkeletonAnimation();
    if (!node)
        return nullptr;
    // The node joins the autorelease pool after this succeeds, so a failed one can be deleted
    // directly; deleting a pooled node would leave the pool with a dangling pointer.
    if (!initNode(node, skeletonFile, atlasFile, scale)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Clears whatever is filed under this address, so a later object allocated at the same address
// cannot inherit old handlers.
LuaSkeletonAnimation::~LuaSkeletonAnimation() { ScriptHandlerMgr::getInstance()->removeObjectAllHandlers(this); }
