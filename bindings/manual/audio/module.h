#pragma once
// Module ccexp's audio classes: the registrars and the pieces that the
// module opener adds to them.

#include <lua.hpp>

extern const char kAudioEngineClass[];  // "ccexp.AudioEngine"
extern const char kAudioProfileClass[]; // "ccexp.AudioProfile"

int lua_engine_audioengine_registerAll(lua_State* L);
int lua_engine_audioengine_registerClass_AudioProfile(lua_State* L);
int lua_engine_audioengine_registerClass_AudioEngine(lua_State* L);
