// cc.Native: alerts, device id, device name and text input for scripts. The
// other device services exist for scripts and do nothing on this platform.

#include <string>

#include "extras/extra_bindings/lua_extra_args.h"
#include "extras/extra_bindings/lua_extra_classes.h"
#include "extras/native/NativeDevice.h"
#include "scripting/LuaEngine.h"
#include "scripting/tolua/tolua_fix.h"

namespace engine {
namespace extra {

namespace {

using namespace lua_args;

// Returns no values, so a script that reads a result from one of these names, such as openURL or
// vibrate, gets nil.
int lua_engine_extra_Native_nothing(lua_State* L) { return 0; }

// Absent texts are passed as null, not as the empty text that cStringAt would give, so the device
// layer can tell the two apart.
int lua_engine_extra_Native_createAlert(lua_State* L) {
    // The cancel-button title (index 4) has no use with a two-button box.
    NativeDevice::getInstance()->createAlert(tolua_tostring(L, 2, nullptr), tolua_tostring(L, 3, nullptr));
    return 0;
}

// Adds nothing and answers 0 whatever title is given, as the box has a fixed pair of buttons.
int lua_engine_extra_Native_addAlertButton(lua_State* L) {
    lua_pushnumber(L, 0);
    return 1;
}

// Calls the listener with {action = "clicked", buttonIndex = 1 | 2}, then
// frees it: each showAlert registers its own.
void reportAnswer(int listener, int answer) {
    LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* state = stack->getLuaState();
    // Starts from an empty stack, so the table built next is the single argument that the 1 given
    // to executeFunctionByHandler counts.
    stack->clean();
    lua_newtable(state);
    lua_pushstring(state, "clicked");
    lua_setfield(state, -2, "action");
    lua_pushnumber(state, answer);
    lua_setfield(state, -2, "buttonIndex");
    stack->executeFunctionByHandler(listener, 1);
    // Must follow the call: the handle is what keeps the function reachable until it has run.
    LuaEngine::getInstance()->removeScriptHandler(listener);
}

int lua_engine_extra_Native_showAlert(lua_State* L) {
    int listener = toluafix_ref_function(L, 2, 0);
    // The answer is the return value, so the listener runs before this function returns to the
    // script.
    int answer = NativeDevice::getInstance()->showAlert();
    // A zero handle means there is no listener, and the answer is dropped. reportAnswer clears the
    // engine's Lua stack, so no argument may be read from L after it.
    if (listener)
        reportAnswer(listener, answer);
    return 0;
}

int lua_engine_extra_Native_getOpenUDID(lua_State* L) {
    // The temporary string lives until the end of this statement, by which time Lua has made its
    // own copy.
    lua_pushstring(L, NativeDevice::getInstance()->getOpenUDID().c_str());
    return 1;
}

int lua_engine_extra_Native_getInputText(lua_State* L) {
    // The three texts may be null when absent. The typed value is pushed with its length below, so
    // an empty entry comes back as an empty string, not nil.
    std::string value = NativeDevice::getInstance()->getInputText(
        tolua_tostring(L, 2, nullptr), tolua_tostring(L, 3, nullptr), tolua_tostring(L, 4, nullptr));
    lua_pushlstring(L, value.data(), value.size());
    return 1;
}

int lua_engine_extra_Native_getDeviceName(lua_State* L) {
    lua_pushstring(L, NativeDevice::getInstance()->getDeviceName().c_str());
    return 1;
}

} // namespace

void registerNativeClass(lua_State* L) {
    // Five names share the do-nothing function, so scripts can call them without testing for the
    // platform.
    static const luaL_Reg functions[] = {
        {"showActivityIndicator", lua_engine_extra_Native_nothing},
        {"hideActivityIndicator", lua_engine_extra_Native_nothing},
        {"createAlert", lua_engine_extra_Native_createAlert},
        {"addAlertButton", lua_engine_extra_Native_addAlertButton},
        {"showAlert", lua_engine_extra_Native_showAlert},
        {"cancelAlert", lua_engine_extra_Native_nothing},
        {"getOpenUDID", lua_engine_extra_Native_getOpenUDID},
        {"openURL", lua_engine_extra_Native_nothing},
        {"getInputText", lua_engine_extra_Native_getInputText},
        {"getDeviceName", lua_engine_extra_Native_getDeviceName},
        {"vibrate", lua_engine_extra_Native_nothing},
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "Native", "Native", "", nullptr, -1, functions, nullptr);
}

} // namespace extra
} // namespace engine
