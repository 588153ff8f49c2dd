// ccexp.AudioEngine in the shape of the generated bindings: every function
// is called on the class (slot 1, not read).

#include <typeinfo>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/audio/module.h"
#include "engine/audio/AudioEngine.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/conversions/LuaObjectConversions.h"

using engine::experimental::AudioEngine;
using engine::experimental::AudioProfile;

// Lets Lua scripts drive the engine's static audio functions through one class table. A call
// checks its argument count, converts the slots from 2 upwards, calls the engine, and then returns
// either a pushed result or the class table. Bad counts and bad arguments raise a Lua error before
// the engine is called. The helpers in the unnamed namespace carry the shapes that repeat, and the
// registration at the end ties script names to functions. module.cpp later looks the class up by
// this same string to add setFinishCallback, so registration has to come first.
const char kAudioEngineClass[] = "ccexp.AudioEngine";

namespace {

// Leaves the class table alone on the stack as the result.
int returnClass(lua_State* L) {
    // Cutting the stack to slot 1 drops the arguments, so functions with no result of their own
    // can be chained, as in AudioEngine:pause(id):setVolume(id, 0.5).
    lua_settop(L, 1);
    return 1;
}

// Raises the wrong-count error of a static function unless it got expected arguments.
void requireCount(lua_State* L, const char* label, int expected) {
    // The class in slot 1 is not counted: AudioEngine:pause(7) has a top of 2 and counts as 1.
    // Written with a dot, AudioEngine.pause(7) has a top of 1, counts as 0 and is refused.
    const int argc = lua_gettop(L) - 1;
    if (argc != expected)
        binding_wrong_count(L, WrongCount::Static, label, argc, expected);
}

// The audio id in slot 2; raises the invalid-arguments error when it is no number.
int audioIdArgument(lua_State* L, const char* label, const char* binding) {
    // Callers check the count first, so a missing id is reported as a wrong count and not as a bad
    // argument. The return below is reached only with a converted id.
    int id = 0;
    if (!luaval_to_int32(L, 2, &id, label))
        binding_invalid_arguments(L, binding);
    return id;
}

// Carries both converted arguments of setVolume and setCurrentTime, so the two share one parsing
// routine.
struct IdAndNumber {
    int id;
    float number;
};

// (id, number) in slots 2 and 3 after the count check; raises the
// invalid-arguments error when either does not convert.
IdAndNumber idAndNumberArguments(lua_State* L, const char* label, const char* binding) {
    requireCount(L, label, 2);
    int id = 0;
    double number = 0;
    bool ok = luaval_to_int32(L, 2, &id, label);
    // The converter stands left of && so that it runs even when the id has already failed.
    // Swapping the operands would skip the second conversion after a bad id.
    ok = luaval_to_number(L, 3, &number, label) && ok;
    if (!ok)
        binding_invalid_arguments(L, binding);
    // The converter delivers a double and the field is a float. Brace initialization rejects an
    // implicit narrowing, so the cast is required.
    return {id, static_cast<float>(number)};
}

// Wraps engine functions that take only an id and give no result. The label names the function in
// count and conversion messages; the binding name goes into the invalid-arguments error.
int callWithId(lua_State* L, const char* label, const char* binding, void (*function)(int)) {
    requireCount(L, label, 1);
    // The argument is evaluated before the call, so an id that does not convert raises its error
    // and the engine function never runs.
    function(audioIdArgument(L, label, binding));
    return returnClass(L);
}

// The count check matters here too: a stray argument, as in AudioEngine:stopAll(3), is refused
// with an error instead of being ignored.
int callWithoutArguments(lua_State* L, const char* label, void (*function)()) {
    requireCount(L, label, 0);
    function();
    return returnClass(L);
}

// Result is deduced from the getter, so getters with different numeric return types share this
// code; each value is converted to lua_Number before it is pushed.
template <class Result>
int pushForId(lua_State* L, const char* label, const char* binding, Result (*getter)(int)) {
    requireCount(L, label, 1);
    tolua_pushnumber(L, static_cast<lua_Number>(getter(audioIdArgument(L, label, binding))));
    return 1;
}

// Nothing here registers the profile for collection, unlike the AudioProfile constructor, which
// calls tolua_register_gc on the object it has just created.
int pushProfile(lua_State* L, AudioProfile* profile) {
    object_to_luaval<AudioProfile>(L, kAudioProfileClass, profile);
    return 1;
}

} // namespace

int lua_engine_audioengine_AudioEngine_lazyInit(lua_State* L) {
    requireCount(L, "ccexp.AudioEngine:lazyInit", 0);
    // The engine's success flag goes back to the script, so this call cannot be chained like the
    // ones that return the class.
    tolua_pushboolean(L, AudioEngine::lazyInit());
    return 1;
}

int lua_engine_audioengine_AudioEngine_play2d(lua_State* L) {
    const char* label = "ccexp.AudioEngine:play2d";
    const int argc = lua_gettop(L) - 1;
    // The path is required; loop, volume and profile may follow in that order. To pass a later one
    // a script must also pass those before it, because they are told apart by position alone.
    if (argc < 1 || argc > 4)
        return binding_wrong_count(L, WrongCount::Static, label, argc, 1);
    std::string path;
    // These are the values used for arguments left out. With a path and true, argc is 2: slots 2
    // and 3 are read, volume stays 1.0 and profile stays null.
    bool loop = false;
    double volume = 1.0;
    AudioProfile* profile = nullptr;
    bool ok = luaval_to_std_string(L, 2, &path, label);
    // Each optional slot is read only when the count covers it, so an omitted argument is not
    // taken for a bad one. A nil passed explicitly still counts and goes to the converter.
    if (argc > 1)
        ok = luaval_to_boolean(L, 3, &loop, label) && ok;
    if (argc > 2)
        ok = luaval_to_number(L, 4, &volume, label) && ok;
    if (argc > 3)
        ok = luaval_to_object<AudioProfile>(L, 5, kAudioProfileClass, &profile, label) && ok;
    // One check covers all the conversions, so nothing starts playing when a single argument is
    // bad.
    if (!ok)
        return binding_invalid_arguments(L, "lua_engine_audioengine_AudioEngine_play2d");
    tolua_pushnumber(L, AudioEngine::play2d(path, loop, static_cast<float>(volume), profile));
    return 1;
}

int lua_engine_audioengine_AudioEngine_setLoop(lua_State* L) {
    const char* label = "ccexp.AudioEngine:setLoop";
    requireCount(L, label, 2);
    int id = 0;
    bool loop = false;
    bool ok = luaval_to_int32(L, 2, &id, label);
    // Both slots are converted whatever the first result was, as in idAndNumberArguments; this
    // pair is read here because its second value is a boolean.
    ok = luaval_to_boolean(L, 3, &loop, label) && ok;
    if (!ok)
        return binding_invalid_arguments(L, "lua_engine_audioengine_AudioEngine_setLoop");
    AudioEngine::setLoop(id, loop);
    return returnClass(L);
}

int lua_engine_audioengine_AudioEngine_isLoop(lua_State* L) {
    const char* label = "ccexp.AudioEngine:isLoop";
    requireCount(L, label, 1);
    tolua_pushboolean(L, AudioEngine::isLoop(audioIdArgument(L, label, "lua_engine_audioengine_AudioEngine_isLoop")));
    return 1;
}

int lua_engine_audioengine_AudioEngine_setVolume(lua_State* L) {
    const IdAndNumber arguments =
        idAndNumberArguments(L, "ccexp.AudioEngine:setVolume", "lua_engine_audioengine_AudioEngine_setVolume");
    // The volume is handed on as converted; this binding applies no range of its own.
    AudioEngine::setVolume(arguments.id, arguments.number);
    return returnClass(L);
}

int lua_engine_audioengine_AudioEngine_getVolume(lua_State* L) {
    return pushForId(L, "ccexp.AudioEngine:getVolume", "lua_engine_audioengine_AudioEngine_getVolume",
                     AudioEngine::getVolume);
}

int lua_engine_audioengine_AudioEngine_pause(lua_State* L) {
    return callWithId(L, "ccexp.AudioEngine:pause", "lua_engine_audioengine_AudioEngine_pause", AudioEngine::pause);
}

int lua_engine_audioengine_AudioEngine_pauseAll(lua_State* L) {
    return callWithoutArguments(L, "ccexp.AudioEngine:pauseAll", AudioEngine::pauseAll);
}

int lua_engine_audioengine_AudioEngine_resume(lua_State* L) {
    return callWithId(L, "ccexp.AudioEngine:resume", "lua_engine_audioengine_AudioEngine_resume", AudioEngine::resume);
}

int lua_engine_audioengine_AudioEngine_resumeAll(lua_State* L) {
    return callWithoutArguments(L, "ccexp.AudioEngine:resumeAll", AudioEngine::resumeAll);
}

int lua_engine_audioengine_AudioEngine_stop(lua_State* L) {
    return callWithId(L, "ccexp.AudioEngine:stop", "lua_engine_audioengine_AudioEngine_stop", AudioEngine::stop);
}

int lua_engine_audioengine_AudioEngine_stopAll(lua_State* L) {
    return callWithoutArguments(L, "ccexp.AudioEngine:stopAll", AudioEngine::stopAll);
}

int lua_engine_audioengine_AudioEngine_setCurrentTime(lua_State* L) {
    const IdAndNumber arguments = idAndNumberArguments(L, "ccexp.AudioEngine:setCurrentTime",
                                                       "lua_engine_audioengine_AudioEngine_setCurrentTime");
    // Pushes the engine's answer instead of the class, so a script can test whether the new time
    // was accepted.
    tolua_pushboolean(L, AudioEngine::setCurrentTime(arguments.id, arguments.number));
    return 1;
}

int lua_engine_audioengine_AudioEngine_getCurrentTime(lua_State* L) {
    return pushForId(L, "ccexp.AudioEngine:getCurrentTime", "lua_engine_audioengine_AudioEngine_getCurrentTime",
                     AudioEngine::getCurrentTime);
}

int lua_engine_audioengine_AudioEngine_getDuration(lua_State* L) {
    return pushForId(L, "ccexp.AudioEngine:getDuration", "lua_engine_audioengine_AudioEngine_getDuration",
                     AudioEngine::getDuration);
}

int lua_engine_audioengine_AudioEngine_getState(lua_State* L) {
    const char* label = "ccexp.AudioEngine:getState";
    requireCount(L, label, 1);
    const int id = audioIdArgument(L, label, "lua_engine_audioengine_AudioEngine_getState");
    // The state reaches scripts as a plain integer, so scripts that compare it depend on the
    // engine's numeric values staying the same.
    tolua_pushnumber(L, static_cast<lua_Number>(static_cast<int>(AudioEngine::getState(id))));
    return 1;
}

int lua_engine_audioengine_AudioEngine_setMaxAudioInstance(lua_State* L) {
    const char* label = "ccexp.AudioEngine:setMaxAudioInstance";
    requireCount(L, label, 1);
    int count = 0;
    // Converted here and not through audioIdArgument because the value is a count, although the
    // failure is raised in the same way.
    if (!luaval_to_int32(L, 2, &count, label))
        return binding_invalid_arguments(L, "lua_engine_audioengine_AudioEngine_setMaxAudioInstance");
    tolua_pushboolean(L, AudioEngine::setMaxAudioInstance(count));
    return 1;
}

int lua_engine_audioengine_AudioEngine_getMaxAudioInstance(lua_State* L) {
    requireCount(L, "ccexp.AudioEngine:getMaxAudioInstance", 0);
    // Read straight from the engine's static member, with no getter call in between.
    tolua_pushnumber(L, AudioEngine::_maxInstances);
    return 1;
}

int lua_engine_audioengine_AudioEngine_uncache(lua_State* L) {
    const char* label = "ccexp.AudioEngine:uncache";
    requireCount(L, label, 1);
    std::string path;
    if (!luaval_to_std_string(L, 2, &path, label))
        return binding_invalid_arguments(L, "lua_engine_audioengine_AudioEngine_uncache");
    // The path is converted in full before the engine is called, and the class is returned for
    // chaining.
    AudioEngine::uncache(path);
    return returnClass(L);
}

int lua_engine_audioengine_AudioEngine_uncacheAll(lua_State* L) {
    return callWithoutArguments(L, "ccexp.AudioEngine:uncacheAll", AudioEngine::uncacheAll);
}

int lua_engine_audioengine_AudioEngine_getDefaultProfile(lua_State* L) {
    requireCount(L, "ccexp.AudioEngine:getDefaultProfile", 0);
    return pushProfile(L, AudioEngine::getDefaultProfile());
}

int lua_engine_audioengine_AudioEngine_getProfile(lua_State* L) {
    // One form reported as an overload set: a wrong count and an argument
    // that is no name both give the same message.
    const char* label = "ccexp.AudioEngine:getProfile";
    const int argc = lua_gettop(L) - 1;
    std::string name;
    // The count is tested first, so slot 2 is read only when exactly one argument was passed.
    if (argc != 1 || !luaval_to_std_string(L, 2, &name, label))
        return binding_wrong_count(L, WrongCount::StaticOverloads, label, argc, 1);
    return pushProfile(L, AudioEngine::getProfile(name));
}

// The script name is a reserved word in Lua, so AudioEngine:end() does not parse. A script has to
// write AudioEngine["end"](AudioEngine), passing the class itself to fill slot 1.
int lua_engine_audioengine_AudioEngine_end(lua_State* L) {
    return callWithoutArguments(L, "ccexp.AudioEngine:end", AudioEngine::end);
}

int lua_engine_audioengine_registerClass_AudioEngine(lua_State* L) {
    // Each key is the name scripts call, and the null pair ends the list, so new entries go above
    // it. setFinishCallback is absent because module.cpp adds it by hand.
    static const luaL_Reg functions[] = {
        {"lazyInit", lua_engine_audioengine_AudioEngine_lazyInit},
        {"play2d", lua_engine_audioengine_AudioEngine_play2d},
        {"setLoop", lua_engine_audioengine_AudioEngine_setLoop},
        {"isLoop", lua_engine_audioengine_AudioEngine_isLoop},
        {"setVolume", lua_engine_audioengine_AudioEngine_setVolume},
        {"getVolume", lua_engine_audioengine_AudioEngine_getVolume},
        {"pause", lua_engine_audioengine_AudioEngine_pause},
        {"pauseAll", lua_engine_audioengine_AudioEngine_pauseAll},
        {"resume", lua_engine_audioengine_AudioEngine_resume},
        {"resumeAll", lua_engine_audioengine_AudioEngine_resumeAll},
        {"stop", lua_engine_audioengine_AudioEngine_stop},
        {"stopAll", lua_engine_audioengine_AudioEngine_stopAll},
        {"setCurrentTime", lua_engine_audioengine_AudioEngine_setCurrentTime},
        {"getCurrentTime", lua_engine_audioengine_AudioEngine_getCurrentTime},
        {"getDuration", lua_engine_audioengine_AudioEngine_getDuration},
        {"getState", lua_engine_audioengine_AudioEngine_getState},
        {"setMaxAudioInstance", lua_engine_audioengine_AudioEngine_setMaxAudioInstance},
        {"getMaxAudioInstance", lua_engine_audioengine_AudioEngine_getMaxAudioInstance},
        {"uncache", lua_engine_audioengine_AudioEngine_uncache},
        {"uncacheAll", lua_engine_audioengine_AudioEngine_uncacheAll},
        {"getDefaultProfile", lua_engine_audioengine_AudioEngine_getDefaultProfile},
        {"getProfile", lua_engine_audioengine_AudioEngine_getProfile},
        {"end", lua_engine_audioengine_AudioEngine_end},
        {nullptr, nullptr},
    };
    // The class goes into the module that is open at this point, so the caller must have begun
    // ccexp first, as lua_engine_audioengine_registerAll does. The collector is null: these
    // functions are called on the class, and no AudioEngine object is created here.
    tolua_registerclass(L, "AudioEngine", kAudioEngineClass, "", nullptr, -1, functions, typeid(AudioEngine).name());
    return 1;
}
