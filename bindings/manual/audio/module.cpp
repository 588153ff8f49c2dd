// The audio unit's openers: the audio-engine module (the generated-shape
// classes, then the profile properties and AudioEngine's setFinishCallback by
// hand) and the simple audio engine of module "cc".

#include <cmath>
#include <memory>
#include <string>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/audio/module.h"
#include "engine/audio/AudioEngine.h"
#include "scripting/LuaEngine.h"
#include "bindings/ModuleRegistrars.h"
#include "scripting/conversions/LuaBasicConversions.h"

using engine::experimental::AudioEngine;
using engine::experimental::AudioProfile;

namespace {

// ---- Profile properties: getters get (object, key), setters (object, value).

AudioProfile* profileSelf(lua_State* L, const char* label) {
    return tolua_checkself<AudioProfile>(L, kAudioProfileClass, label);
}

[[noreturn]] void refuseValue(lua_State* L, const char* property, const char* wanted) {
    luaL_error(L, "'ccexp.AudioProfile.%s' takes %s, got %s", property, wanted, luaL_typename(L, 2));
    for (;;) {
    } // luaL_error does not return
}

int getName(lua_State* L) {
    tolua_pushstring(L, profileSelf(L, "ccexp.AudioProfile.name")->name.c_str());
    return 1;
}

int setName(lua_State* L) {
    AudioProfile* profile = profileSelf(L, "ccexp.AudioProfile.name");
    if (lua_gettop(L) != 2)
        return 0;
    const int type = lua_type(L, 2);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        refuseValue(L, "name", "a string or a number");
    std::size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    profile->name.assign(text, length);
    return 0;
}

int getMaxInstances(lua_State* L) {
    tolua_pushnumber(L, profileSelf(L, "ccexp.AudioProfile.maxInstances")->maxInstances);
    return 1;
}

int setMaxInstances(lua_State* L) {
    AudioProfile* profile = profileSelf(L, "ccexp.AudioProfile.maxInstances");
    if (lua_gettop(L) != 2)
        return 0;
    unsigned int count = 0;
    if (!lua_isnumber(L, 2) || !luaval_to_uint32(L, 2, &count, "ccexp.AudioProfile.maxInstances"))
        refuseValue(L, "maxInstances", "a number");
    profile->maxInstances = count;
    return 0;
}

int getMinDelay(lua_State* L) {
    tolua_pushnumber(L, profileSelf(L, "ccexp.AudioProfile.minDelay")->minDelay);
    return 1;
}

int setMinDelay(lua_State* L) {
    AudioProfile* profile = profileSelf(L, "ccexp.AudioProfile.minDelay");
    if (lua_gettop(L) != 2)
        return 0;
    if (!lua_isnumber(L, 2))
        refuseValue(L, "minDelay", "a number");
    profile->minDelay = lua_tonumber(L, 2);
    return 0;
}

// ---- setFinishCallback

// Holds one script function for one audio instance. The engine calls it at
// most once, on the main thread; when the engine drops it uncalled (stop,
// uncache, end) the function is freed all the same. Either way only while
// the script engine whose state it was made in still runs.
class FinishHandler {
public:
    FinishHandler(lua_State* L, int handler) : _state(L), _handler(handler) {}
    ~FinishHandler() { release(); }
    FinishHandler(const FinishHandler&) = delete;
    FinishHandler& operator=(const FinishHandler&) = delete;

    void fire(int audioId, const std::string& path) {
        LuaStack* stack = liveStack();
        if (!stack || !_handler)
            return;
        stack->pushInt(audioId);
        stack->pushString(path.c_str());
        stack->executeFunctionByHandler(_handler, 2);
        release();
    }

private:
    LuaStack* liveStack() const {
        LuaEngine* engine = LuaEngine::peekInstance();
        LuaStack* stack = engine ? engine->getLuaStack() : nullptr;
        return stack && stack->getLuaState() == _state ? stack : nullptr;
    }

    void release() {
        if (!_handler)
            return;
        if (liveStack())
            LuaEngine::peekInstance()->removeScriptHandler(_handler);
        _handler = 0;
    }

    lua_State* _state;
    int _handler;
};

int setFinishCallback(lua_State* L) {
    const char* label = "ccexp.AudioEngine:setFinishCallback";
    const int argc = lua_gettop(L) - 1;
    if (argc != 2)
        return binding_wrong_count(L, WrongCount::Static, label, argc, 2);
    double id = 0;
    if (!luaval_to_number(L, 2, &id, label) || id != std::floor(id) || lua_type(L, 3) != LUA_TFUNCTION)
        return binding_invalid_arguments(L, "lua_engine_audioengine_AudioEngine_setFinishCallback");
    int audioId = 0;
    luaval_to_int32(L, 2, &audioId, label);
    auto handler = std::make_shared<FinishHandler>(L, toluafix_ref_function(L, 3, 0));
    AudioEngine::setFinishCallback(audioId,
                                   [handler](int finished, const std::string& path) { handler->fire(finished, path); });
    return 0;
}

// Stores functions into the class metatable registered under scriptClass,
// when there is one. Stack: unchanged.
template <class Add>
void intoClass(lua_State* L, const char* scriptClass, Add add) {
    luaL_getmetatable(L, scriptClass);
    if (lua_istable(L, -1))
        add();
    lua_pop(L, 1);
}

} // namespace

// Both classes into module ccexp, as a generated unit's registerAll would.
int lua_engine_audioengine_registerAll(lua_State* L) {
    tolua_open(L);
    tolua_module(L, "ccexp", 0);
    tolua_beginmodule(L, "ccexp");
    lua_engine_audioengine_registerClass_AudioProfile(L);
    lua_engine_audioengine_registerClass_AudioEngine(L);
    tolua_endmodule(L);
    return 1;
}

int lua_engine_audioengine_openModule(lua_State* L) {
    lua_getglobal(L, "_G");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_engine_audioengine_registerAll(L);
    intoClass(L, kAudioProfileClass, [L] {
        tolua_variable(L, "name", getName, setName);
        tolua_variable(L, "maxInstances", getMaxInstances, setMaxInstances);
        tolua_variable(L, "minDelay", getMinDelay, setMinDelay);
    });
    intoClass(L, kAudioEngineClass, [L] { tolua_function(L, "setFinishCallback", setFinishCallback); });
    lua_pop(L, 1);
    return 1;
}

int lua_engine_simpleaudio_openModule(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1))
        lua_engine_simpleaudio_registerAll(L);
    lua_pop(L, 1);
    return 1;
}
