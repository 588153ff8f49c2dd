// ccexp.AudioProfile in the shape of the generated bindings: only its
// constructor here (its properties come with the module opener).

#include <typeinfo>

#include "bindings/generator/binding_support.h"
#include "bindings/manual/audio/module.h"
#include "engine/audio/AudioEngine.h"

using engine::experimental::AudioProfile;

const char kAudioProfileClass[] = "ccexp.AudioProfile";

int lua_engine_audioengine_AudioProfile_constructor(lua_State* L) {
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return binding_wrong_count(L, WrongCount::Method, "ccexp.AudioProfile:AudioProfile", argc, 0);
    auto* profile = new AudioProfile();
    tolua_pushusertype(L, profile, kAudioProfileClass);
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// Deletes a profile the script owns when its box is collected.
int lua_engine_audioengine_AudioProfile_collect(lua_State* L) {
    void** slot = static_cast<void**>(lua_touserdata(L, 1)); // a box holds the object's address
    if (slot) {
        delete static_cast<AudioProfile*>(*slot);
        *slot = nullptr;
    }
    return 0;
}

int lua_engine_audioengine_registerClass_AudioProfile(lua_State* L) {
    // Profiles made by scripts are deleted when collected; the runtime's
    // default collector would free the storage without the destructor and
    // leak the name.
    static const luaL_Reg functions[] = {
        {"new", lua_engine_audioengine_AudioProfile_constructor},
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "AudioProfile", kAudioProfileClass, "", lua_engine_audioengine_AudioProfile_collect, -1,
                        functions, typeid(AudioProfile).name());
    return 1;
}
