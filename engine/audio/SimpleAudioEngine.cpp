/*
 * Maps one music track and numbered effects onto the Music and Effects channels of the shared
 * audio core. The core holds the sounds, while the object keeps the id of the current track and
 * the two volumes. A volume is clamped, stored for its getter and passed on as the gain of its
 * channel, apart from the gain given to a single effect. Ids are translated on the way: the core's
 * negative failure result becomes 0 for effects, and -1 stands for no music track.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <climits>
#include <string>

#include "engine/audio/AudioCore.h"
#include "engine/audio/AudioLevels.h"

using engine::audio::AudioChannel;
using engine::audio::AudioClient;
using engine::audio::AudioCore;
using engine::audio::InstanceState;

namespace simpleaudio {

namespace {

// Created on the first getInstance call; end resets its settings but keeps the object.
SimpleAudioEngine* g_engine = nullptr;

// Building a std::string from a null pointer is undefined, so null becomes an empty path.
std::string pathOf(const char* filePath) { return filePath ? filePath : ""; }

AudioCore* core() { return AudioCore::getInstance(); }

// Effect ids beyond the core's int range name no effect.
int effectId(unsigned int soundId) { return soundId <= INT_MAX ? static_cast<int>(soundId) : -1; }

} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (!g_engine)
        g_engine = new SimpleAudioEngine();
    return g_engine;
}

void SimpleAudioEngine::end() {
    core()->close(AudioClient::Simple);
    // Without an engine object there are no settings to put back, and none is created for it.
    if (g_engine)
        g_engine->resetSettings();
}

void SimpleAudioEngine::resetSettings() {
    _musicId = -1;
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
    // The gains go to the core as well, so that its channels agree with the members after a reset.
    core()->setChannelGain(AudioChannel::Music, _musicVolume);
    core()->setChannelGain(AudioChannel::Effects, _effectsVolume);
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) {
    core()->probe(AudioClient::Simple, pathOf(filePath));
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    // The old track stops before the new file is tried, so a file that fails to play leaves
    // silence, and _musicId then holds the core's failure result.
    core()->stop(AudioChannel::Music, _musicId);
    engine::audio::PlayOptions options;
    options.loop = loop;
    _musicId = core()->play(AudioChannel::Music, pathOf(filePath), options);
}

void SimpleAudioEngine::stopBackgroundMusic(bool) {
    core()->stop(AudioChannel::Music, _musicId);
    // Later pause, resume or rewind calls then name no track.
    _musicId = -1;
}

void SimpleAudioEngine::pauseBackgroundMusic() { core()->pause(AudioChannel::Music, _musicId); }

void SimpleAudioEngine::resumeBackgroundMusic() { core()->resume(AudioChannel::Music, _musicId); }

void SimpleAudioEngine::rewindBackgroundMusic() { core()->setCurrentTime(AudioChannel::Music, _musicId, 0.0); }

bool SimpleAudioEngine::willPlayBackgroundMusic() { return core()->open(AudioClient::Simple); }

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    // A paused track counts as not playing.
    return core()->state(AudioChannel::Music, _musicId) == InstanceState::Playing;
}

float SimpleAudioEngine::getBackgroundMusicVolume() { return _musicVolume; }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    // The clamped value is what the getter returns: setting 1.5 reads back as 1.0, and NaN as 0.
    _musicVolume = engine::audio::clampVolume(volume);
    core()->setChannelGain(AudioChannel::Music, _musicVolume);
}

float SimpleAudioEngine::getEffectsVolume() { return _effectsVolume; }

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = engine::audio::clampVolume(volume);
    core()->setChannelGain(AudioChannel::Effects, _effectsVolume);
}

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan, float gain) {
    engine::audio::PlayOptions options;
    // Pitch, pan and gain are passed on raw; AudioInstance cleans them when it sets up the source.
    options.loop = loop;
    options.pitch = pitch;
    options.pan = pan;
    options.volume = gain;
    const int id = core()->play(AudioChannel::Effects, pathOf(filePath), options);
    // A core id of 7 is returned as 7, and a failure of -1 as 0, since the unsigned result cannot
    // carry a negative id.
    return id > 0 ? static_cast<unsigned int>(id) : 0u;
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId) { core()->pause(AudioChannel::Effects, effectId(soundId)); }

void SimpleAudioEngine::resumeEffect(unsigned int soundId) { core()->resume(AudioChannel::Effects, effectId(soundId)); }

void SimpleAudioEngine::stopEffect(unsigned int soundId) { core()->stop(AudioChannel::Effects, effectId(soundId)); }

// Acts on the Effects channel alone, so the music plays on.
void SimpleAudioEngine::pauseAllEffects() { core()->pauseAll(AudioChannel::Effects); }

void SimpleAudioEngine::resumeAllEffects() { core()->resumeAll(AudioChannel::Effects); }

void SimpleAudioEngine::stopAllEffects() { core()->stopAll(AudioChannel::Effects); }

void SimpleAudioEngine::preloadEffect(const char* filePath) { core()->preload(AudioClient::Simple, pathOf(filePath)); }

void SimpleAudioEngine::unloadEffect(const char* filePath) { core()->uncache(AudioChannel::Effects, pathOf(filePath)); }

} // namespace simpleaudio
