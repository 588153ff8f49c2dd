/*
 * Forwards playback calls to the one shared SimpleAudioEngine and adds a stored file path and loop
 * flag per component. Only the calls without a file name read those two; stopping music, pausing
 * all effects or changing a volume acts on the shared engine, and so reaches sounds started
 * through other components as well.
 */
#include "engine/studio/ComAudio.h"

#include "engine/audio/SimpleAudioEngine.h"

namespace engine {
namespace studio {

namespace {
simpleaudio::SimpleAudioEngine* simpleAudio() { return simpleaudio::SimpleAudioEngine::getInstance(); }
} // namespace

ComAudio* ComAudio::create() {
    auto* component = new ComAudio();
    component->init();
    component->autorelease();
    return component;
}

Ref* ComAudio::createInstance() { return create(); }

bool ComAudio::init() {
    setName("ComAudio");
    return true;
}

// Ends the shared engine, not just this component's sound.
void ComAudio::end() { simpleaudio::SimpleAudioEngine::end(); }
void ComAudio::preloadBackgroundMusic(const char* filePath) {
    // Remembers the path, so a later playBackgroundMusic() without arguments plays this file.
    setFile(filePath);
    simpleAudio()->preloadBackgroundMusic(filePath);
}
void ComAudio::playBackgroundMusic(const char* filePath, bool loop) {
    // An explicit path is played once given and not stored: the component's own file and loop flag
    // stay as they were.
    simpleAudio()->playBackgroundMusic(filePath, loop);
}
// Without a loop argument the music plays once; the component's loop flag is not consulted when a
// path is given.
void ComAudio::playBackgroundMusic(const char* filePath) { simpleAudio()->playBackgroundMusic(filePath, false); }
void ComAudio::playBackgroundMusic() { simpleAudio()->playBackgroundMusic(_filePath.c_str(), _loop); }
void ComAudio::stopBackgroundMusic(bool releaseData) { simpleAudio()->stopBackgroundMusic(releaseData); }
void ComAudio::stopBackgroundMusic() { simpleAudio()->stopBackgroundMusic(); }
void ComAudio::pauseBackgroundMusic() { simpleAudio()->pauseBackgroundMusic(); }
void ComAudio::resumeBackgroundMusic() { simpleAudio()->resumeBackgroundMusic(); }
void ComAudio::rewindBackgroundMusic() { simpleAudio()->rewindBackgroundMusic(); }
bool ComAudio::willPlayBackgroundMusic() { return simpleAudio()->willPlayBackgroundMusic(); }
bool ComAudio::isBackgroundMusicPlaying() { return simpleAudio()->isBackgroundMusicPlaying(); }
float ComAudio::getBackgroundMusicVolume() { return simpleAudio()->getBackgroundMusicVolume(); }
void ComAudio::setBackgroundMusicVolume(float volume) { simpleAudio()->setBackgroundMusicVolume(volume); }
float ComAudio::getEffectsVolume() { return simpleAudio()->getEffectsVolume(); }
void ComAudio::setEffectsVolume(float volume) { simpleAudio()->setEffectsVolume(volume); }
unsigned int ComAudio::playEffect(const char* filePath, bool loop) { return simpleAudio()->playEffect(filePath, loop); }
unsigned int ComAudio::playEffect(const char* filePath) { return simpleAudio()->playEffect(filePath, false); }
// Uses the same stored path as playBackgroundMusic(), there being one per component.
unsigned int ComAudio::playEffect() { return simpleAudio()->playEffect(_filePath.c_str(), _loop); }
void ComAudio::pauseEffect(unsigned int soundId) { simpleAudio()->pauseEffect(soundId); }
void ComAudio::pauseAllEffects() { simpleAudio()->pauseAllEffects(); }
void ComAudio::resumeEffect(unsigned int soundId) { simpleAudio()->resumeEffect(soundId); }
void ComAudio::resumeAllEffects() { simpleAudio()->resumeAllEffects(); }
void ComAudio::stopEffect(unsigned int soundId) { simpleAudio()->stopEffect(soundId); }
void ComAudio::stopAllEffects() { simpleAudio()->stopAllEffects(); }
void ComAudio::preloadEffect(const char* filePath) {
    // Overwrites the path kept by an earlier preload, of music or effect alike: after preloading
    // "a.mp3" as music and "b.wav" as an effect, the stored file is "b.wav".
    setFile(filePath);
    simpleAudio()->preloadEffect(filePath);
}
void ComAudio::unloadEffect(const char* filePath) { simpleAudio()->unloadEffect(filePath); }

} // namespace studio
} // namespace engine
