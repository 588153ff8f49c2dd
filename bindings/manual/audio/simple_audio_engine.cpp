// cc.SimpleAudioEngine: the simple audio engine's singleton in the shape of
// the generated bindings. The music functions have shorter script names than
// the engine methods their messages name; the static end is destroyInstance.

#include <typeinfo>

#include "bindings/generator/binding_support.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "bindings/ModuleRegistrars.h"
#include "scripting/conversions/LuaBasicConversions.h"
#include "scripting/conversions/LuaObjectConversions.h"

using simpleaudio::SimpleAudioEngine;

namespace {

// The same name serves as the tag that checkedSelf tests the receiver against, the type that
// getInstance pushes the singleton under and the name the class is registered with. All three have
// to agree, or objects handed to scripts would not match the check.
const char kClass[] = "cc.SimpleAudioEngine";

// Each instance wrapper calls this first, before it counts arguments, so a bad receiver is dealt
// with ahead of a bad count. The wrappers dereference the result without a null test of their own.
SimpleAudioEngine* checkedSelf(lua_State* L, const char* label) {
    return tolua_checkself<SimpleAudioEngine>(L, kClass, label);
}

// Leaves the object alone on the stack as the result.
int returnSelf(lua_State* L) {
    // Cutting the stack to slot 1 drops the arguments, so the value on top is whatever the
    // function was called on. Setters can therefore be chained, as in
    // engine:setMusicVolume(0.5):playMusic(path). For the static end, slot 1 is the class table
    // rather than an object.
    lua_settop(L, 1);
    return 1;
}

// Shared body for the pause, resume, rewind and stop-all calls. The receiver sits in slot 1 and is
// not counted: engine:pauseMusic() has a stack top of 1 and argc 0, while engine:pauseMusic(true)
// has argc 1 and ends in the count error before the engine is touched.
int callWithoutArguments(lua_State* L, const char* label, void (SimpleAudioEngine::*method)()) {
    SimpleAudioEngine* self = checkedSelf(L, label);
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    (self->*method)();
    return returnSelf(L);
}

// Works like callWithoutArguments up to the call, but the getter's answer becomes the result in
// place of the object, so these calls end a chain.
int pushFlag(lua_State* L, const char* label, bool (SimpleAudioEngine::*getter)()) {
    SimpleAudioEngine* self = checkedSelf(L, label);
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    tolua_pushboolean(L, (self->*getter)());
    return 1;
}

int pushVolume(lua_State* L, const char* label, float (SimpleAudioEngine::*getter)()) {
    SimpleAudioEngine* self = checkedSelf(L, label);
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    // Widening the float keeps its rounding: a volume held as 0.1f reaches a script with double
    // numbers as about 0.1000000015. Scripts should compare volumes with a tolerance, not for
    // equality.
    tolua_pushnumber(L, static_cast<lua_Number>((self->*getter)()));
    return 1;
}

// The two names serve different messages: label, in script form, goes to the receiver check, the
// count error and the converter, while binding, the C function's name, goes only to the
// invalid-arguments error.
int callWithVolume(lua_State* L, const char* label, const char* binding, void (SimpleAudioEngine::*setter)(float)) {
    SimpleAudioEngine* self = checkedSelf(L, label);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    // The converter writes a double, which is narrowed to float only when the setter is called. No
    // range is applied here, so limits on the volume are left to the engine.
    double volume = 0;
    if (!luaval_to_number(L, 2, &volume, label))
        return binding_invalid_arguments(L, binding);
    (self->*setter)(static_cast<float>(volume));
    return returnSelf(L);
}

// Serves preloading and unloading alike, for music and effects; the member pointer alone decides
// what happens to the path.
int callWithPath(lua_State* L, const char* label, const char* binding, void (SimpleAudioEngine::*method)(const char*)) {
    SimpleAudioEngine* self = checkedSelf(L, label);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    // The local string owns a copy of the characters, and the engine receives a pointer into it.
    // That pointer is good only until this function returns, so a method passed in here must not
    // keep it.
    std::string path;
    if (!luaval_to_std_string(L, 2, &path, label))
        return binding_invalid_arguments(L, binding);
    (self->*method)(path.c_str());
    return returnSelf(L);
}

// The id is the number that playEffect returned to the script. It is read back as an unsigned
// 32-bit value, and an argument that does not convert stops the call before the engine sees it.
int callWithEffectId(lua_State* L, const char* label, const char* binding,
                     void (SimpleAudioEngine::*method)(unsigned int)) {
    SimpleAudioEngine* self = checkedSelf(L, label);
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    unsigned int id = 0;
    if (!luaval_to_uint32(L, 2, &id, label))
        return binding_invalid_arguments(L, binding);
    (self->*method)(id);
    return returnSelf(L);
}

} // namespace

// Static call: slot 1 holds the class table, so cc.SimpleAudioEngine:getInstance() gives argc 0.
// Written with a dot and no argument, the stack is empty, argc is -1 and the call ends in the
// count error.
int lua_engine_simpleaudio_SimpleAudioEngine_getInstance(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Static, "cc.SimpleAudioEngine:getInstance", argc, 0);
    object_to_luaval<SimpleAudioEngine>(L, kClass, SimpleAudioEngine::getInstance());
    return 1;
}

// Scripts reach this as destroyInstance, since end is a reserved word in Lua and cannot follow a
// colon as a method name. There is no receiver check, because the call is made on the class and
// not on an instance.
int lua_engine_simpleaudio_SimpleAudioEngine_end(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Static, "cc.SimpleAudioEngine:end", argc, 0);
    SimpleAudioEngine::end();
    return returnSelf(L);
}

int lua_engine_simpleaudio_SimpleAudioEngine_preloadBackgroundMusic(lua_State* L) {
    return callWithPath(L, "cc.SimpleAudioEngine:preloadBackgroundMusic",
                        "lua_engine_simpleaudio_SimpleAudioEngine_preloadBackgroundMusic",
                        &SimpleAudioEngine::preloadBackgroundMusic);
}

// Takes a path and an optional loop flag; with the path alone the music is played with loop false.
// The count error is given the minimum, 1, as the expected number, also when too many arguments
// came in.
int lua_engine_simpleaudio_SimpleAudioEngine_playBackgroundMusic(lua_State* L) {
    const char* label = "cc.SimpleAudioEngine:playBackgroundMusic";
    SimpleAudioEngine* self = checkedSelf(L, label);
    const int argc = lua_gettop(L) - 1;
    if (argc < 1 || argc > 2)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    std::string path;
    bool loop = false;
    bool ok = luaval_to_std_string(L, 2, &path, label);
    // The conversion stands to the left of && so that it runs even when the path has already
    // failed; the other way round, short-circuiting would skip it. Once ok is false it stays
    // false, and the engine is not called.
    if (argc > 1)
        ok = luaval_to_boolean(L, 3, &loop, label) && ok;
    if (!ok)
        return binding_invalid_arguments(L, "lua_engine_simpleaudio_SimpleAudioEngine_playBackgroundMusic");
    self->playBackgroundMusic(path.c_str(), loop);
    return returnSelf(L);
}

// The release flag is optional and defaults to false, so stopMusic() and stopMusic(false) make the
// same engine call. An argument that is present but does not convert is an error and does not fall
// back to the default.
int lua_engine_simpleaudio_SimpleAudioEngine_stopBackgroundMusic(lua_State* L) {
    const char* label = "cc.SimpleAudioEngine:stopBackgroundMusic";
    SimpleAudioEngine* self = checkedSelf(L, label);
    const int argc = lua_gettop(L) - 1;
    if (argc > 1)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 0);
    bool releaseData = false;
    if (argc > 0 && !luaval_to_boolean(L, 2, &releaseData, label))
        return binding_invalid_arguments(L, "lua_engine_simpleaudio_SimpleAudioEngine_stopBackgroundMusic");
    self->stopBackgroundMusic(releaseData);
    return returnSelf(L);
}

int lua_engine_simpleaudio_SimpleAudioEngine_pauseBackgroundMusic(lua_State* L) {
    return callWithoutArguments(L, "cc.SimpleAudioEngine:pauseBackgroundMusic",
                                &SimpleAudioEngine::pauseBackgroundMusic);
}

int lua_engine_simpleaudio_SimpleAudioEngine_resumeBackgroundMusic(lua_State* L) {
    return callWithoutArguments(L, "cc.SimpleAudioEngine:resumeBackgroundMusic",
                                &SimpleAudioEngine::resumeBackgroundMusic);
}

int lua_engine_simpleaudio_SimpleAudioEngine_rewindBackgroundMusic(lua_State* L) {
    return callWithoutArguments(L, "cc.SimpleAudioEngine:rewindBackgroundMusic",
                                &SimpleAudioEngine::rewindBackgroundMusic);
}

int lua_engine_simpleaudio_SimpleAudioEngine_willPlayBackgroundMusic(lua_State* L) {
    return pushFlag(L, "cc.SimpleAudioEngine:willPlayBackgroundMusic", &SimpleAudioEngine::willPlayBackgroundMusic);
}

int lua_engine_simpleaudio_SimpleAudioEngine_isBackgroundMusicPlaying(lua_State* L) {
    return pushFlag(L, "cc.SimpleAudioEngine:isBackgroundMusicPlaying", &SimpleAudioEngine::isBackgroundMusicPlaying);
}

int lua_engine_simpleaudio_SimpleAudioEngine_getBackgroundMusicVolume(lua_State* L) {
    return pushVolume(L, "cc.SimpleAudioEngine:getBackgroundMusicVolume", &SimpleAudioEngine::getBackgroundMusicVolume);
}

int lua_engine_simpleaudio_SimpleAudioEngine_setBackgroundMusicVolume(lua_State* L) {
    return callWithVolume(L, "cc.SimpleAudioEngine:setBackgroundMusicVolume",
                          "lua_engine_simpleaudio_SimpleAudioEngine_setBackgroundMusicVolume",
                          &SimpleAudioEngine::setBackgroundMusicVolume);
}

int lua_engine_simpleaudio_SimpleAudioEngine_getEffectsVolume(lua_State* L) {
    return pushVolume(L, "cc.SimpleAudioEngine:getEffectsVolume", &SimpleAudioEngine::getEffectsVolume);
}

int lua_engine_simpleaudio_SimpleAudioEngine_setEffectsVolume(lua_State* L) {
    return callWithVolume(L, "cc.SimpleAudioEngine:setEffectsVolume",
                          "lua_engine_simpleaudio_SimpleAudioEngine_setEffectsVolume",
                          &SimpleAudioEngine::setEffectsVolume);
}

// Only the path is required. Options are positional, with the nth argument in slot n + 1, so a
// script that wants to set gain has to pass loop, pitch and pan as well.
int lua_engine_simpleaudio_SimpleAudioEngine_playEffect(lua_State* L) {
    const char* label = "cc.SimpleAudioEngine:playEffect";
    SimpleAudioEngine* self = checkedSelf(L, label);
    const int argc = lua_gettop(L) - 1;
    if (argc < 1 || argc > 5)
        return binding_wrong_count(L, WrongCount::Method, label, argc, 1);
    std::string path;
    bool loop = false;
    // These values reach the engine for each argument left out: playEffect(path, true) plays with
    // loop true, pitch 1, pan 0 and gain 1. They are doubles because luaval_to_number writes
    // doubles.
    double pitch = 1.0, pan = 0.0, gain = 1.0;
    bool ok = luaval_to_std_string(L, 2, &path, label);
    // The tests go by count, not by type, so a nil written in the middle still counts and goes
    // through its converter. As with playMusic, later arguments are converted even after an
    // earlier failure.
    if (argc > 1)
        ok = luaval_to_boolean(L, 3, &loop, label) && ok;
    if (argc > 2)
        ok = luaval_to_number(L, 4, &pitch, label) && ok;
    if (argc > 3)
        ok = luaval_to_number(L, 5, &pan, label) && ok;
    if (argc > 4)
        ok = luaval_to_number(L, 6, &gain, label) && ok;
    if (!ok)
        return binding_invalid_arguments(L, "lua_engine_simpleaudio_SimpleAudioEngine_playEffect");
    const unsigned int id = self->playEffect(path.c_str(), loop, static_cast<float>(pitch), static_cast<float>(pan),
                                             static_cast<float>(gain));
    // The result is the effect's id and not the object, as the script needs it for pauseEffect,
    // resumeEffect and stopEffect. A double holds every 32-bit unsigned value exactly, so the id
    // survives the trip through Lua.
    tolua_pushnumber(L, static_cast<lua_Number>(id));
    return 1;
}

int lua_engine_simpleaudio_SimpleAudioEngine_pauseEffect(lua_State* L) {
    return callWithEffectId(L, "cc.SimpleAudioEngine:pauseEffect",
                            "lua_engine_simpleaudio_SimpleAudioEngine_pauseEffect", &SimpleAudioEngine::pauseEffect);
}

int lua_engine_simpleaudio_SimpleAudioEngine_resumeEffect(lua_State* L) {
    return callWithEffectId(L, "cc.SimpleAudioEngine:resumeEffect",
                            "lua_engine_simpleaudio_SimpleAudioEngine_resumeEffect", &SimpleAudioEngine::resumeEffect);
}

int lua_engine_simpleaudio_SimpleAudioEngine_stopEffect(lua_State* L) {
    return callWithEffectId(L, "cc.SimpleAudioEngine:stopEffect", "lua_engine_simpleaudio_SimpleAudioEngine_stopEffect",
                            &SimpleAudioEngine::stopEffect);
}

int lua_engine_simpleaudio_SimpleAudioEngine_pauseAllEffects(lua_State* L) {
    return callWithoutArguments(L, "cc.SimpleAudioEngine:pauseAllEffects", &SimpleAudioEngine::pauseAllEffects);
}

int lua_engine_simpleaudio_SimpleAudioEngine_resumeAllEffects(lua_State* L) {
    return callWithoutArguments(L, "cc.SimpleAudioEngine:resumeAllEffects", &SimpleAudioEngine::resumeAllEffects);
}

int lua_engine_simpleaudio_SimpleAudioEngine_stopAllEffects(lua_State* L) {
    return callWithoutArguments(L, "cc.SimpleAudioEngine:stopAllEffects", &SimpleAudioEngine::stopAllEffects);
}

int lua_engine_simpleaudio_SimpleAudioEngine_preloadEffect(lua_State* L) {
    return callWithPath(L, "cc.SimpleAudioEngine:preloadEffect",
                        "lua_engine_simpleaudio_SimpleAudioEngine_preloadEffect", &SimpleAudioEngine::preloadEffect);
}

int lua_engine_simpleaudio_SimpleAudioEngine_unloadEffect(lua_State* L) {
    return callWithPath(L, "cc.SimpleAudioEngine:unloadEffect", "lua_engine_simpleaudio_SimpleAudioEngine_unloadEffect",
                        &SimpleAudioEngine::unloadEffect);
}

int lua_engine_simpleaudio_registerClass_SimpleAudioEngine(lua_State* L) {
    // The keys are what scripts call. A new entry must go before the null pair, which marks the
    // end of the list, as no length is passed along.
    static const luaL_Reg functions[] = {
        {"getInstance", lua_engine_simpleaudio_SimpleAudioEngine_getInstance},
        {"destroyInstance", lua_engine_simpleaudio_SimpleAudioEngine_end},
        {"preloadMusic", lua_engine_simpleaudio_SimpleAudioEngine_preloadBackgroundMusic},
        {"playMusic", lua_engine_simpleaudio_SimpleAudioEngine_playBackgroundMusic},
        {"stopMusic", lua_engine_simpleaudio_SimpleAudioEngine_stopBackgroundMusic},
        {"pauseMusic", lua_engine_simpleaudio_SimpleAudioEngine_pauseBackgroundMusic},
        {"resumeMusic", lua_engine_simpleaudio_SimpleAudioEngine_resumeBackgroundMusic},
        {"rewindMusic", lua_engine_simpleaudio_SimpleAudioEngine_rewindBackgroundMusic},
        {"willPlayMusic", lua_engine_simpleaudio_SimpleAudioEngine_willPlayBackgroundMusic},
        {"isMusicPlaying", lua_engine_simpleaudio_SimpleAudioEngine_isBackgroundMusicPlaying},
        {"getMusicVolume", lua_engine_simpleaudio_SimpleAudioEngine_getBackgroundMusicVolume},
        {"setMusicVolume", lua_engine_simpleaudio_SimpleAudioEngine_setBackgroundMusicVolume},
        {"getEffectsVolume", lua_engine_simpleaudio_SimpleAudioEngine_getEffectsVolume},
        {"setEffectsVolume", lua_engine_simpleaudio_SimpleAudioEngine_setEffectsVolume},
        {"playEffect", lua_engine_simpleaudio_SimpleAudioEngine_playEffect},
        {"pauseEffect", lua_engine_simpleaudio_SimpleAudioEngine_pauseEffect},
        {"resumeEffect", lua_engine_simpleaudio_SimpleAudioEngine_resumeEffect},
        {"stopEffect", lua_engine_simpleaudio_SimpleAudioEngine_stopEffect},
        {"pauseAllEffects", lua_engine_simpleaudio_SimpleAudioEngine_pauseAllEffects},
        {"resumeAllEffects", lua_engine_simpleaudio_SimpleAudioEngine_resumeAllEffects},
        {"stopAllEffects", lua_engine_simpleaudio_SimpleAudioEngine_stopAllEffects},
        {"preloadEffect", lua_engine_simpleaudio_SimpleAudioEngine_preloadEffect},
        {"unloadEffect", lua_engine_simpleaudio_SimpleAudioEngine_unloadEffect},
        {nullptr, nullptr},
    };
    // The C++ type name goes in next to the script name, tying SimpleAudioEngine objects to
    // cc.SimpleAudioEngine.
    tolua_registerclass(L, "SimpleAudioEngine", kClass, "", nullptr, -1, functions, typeid(SimpleAudioEngine).name());
    return 1;
}

int lua_engine_simpleaudio_registerAll(lua_State* L) {
    tolua_open(L);
    tolua_module(L, "cc", 0);
    // The class lands in whichever module is open, so its registration has to stay between
    // beginmodule and endmodule. The two calls must remain paired to leave the Lua stack balanced.
    tolua_beginmodule(L, "cc");
    lua_engine_simpleaudio_registerClass_SimpleAudioEngine(L);
    tolua_endmodule(L);
    return 1;
}
