#pragma once

namespace simpleaudio {

// One streamed background music track and any number of cached short
// effects, as a thin layer over the audio core. Effect ids start at 1; 0
// means the effect could not be played. Calls on a music track or effect
// that is not there do nothing.
class SimpleAudioEngine {
public:
    // The one engine; it is never deleted, so a box a script holds stays valid.
    static SimpleAudioEngine* getInstance();
    // Stops and frees every sound and lets the device go; settings return to
    // their defaults. The next call that plays reopens the device.
    static void end();

    virtual ~SimpleAudioEngine() = default;

    // Checks that the file opens as sound; music is streamed when played.
    virtual void preloadBackgroundMusic(const char* filePath);
    // Replaces any current track.
    virtual void playBackgroundMusic(const char* filePath, bool loop = false);
    // Music is streamed and keeps no data, so releaseData changes nothing.
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    // Back to the start, playing on (or staying paused).
    virtual void rewindBackgroundMusic();
    // True when there is a sound device to play music on.
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    virtual void setBackgroundMusicVolume(float volume);

    virtual float getEffectsVolume();
    // Scales every effect, playing or to come.
    virtual void setEffectsVolume(float volume);
    virtual unsigned int playEffect(const char* filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                    float gain = 1.0f);
    virtual void pauseEffect(unsigned int soundId);
    virtual void resumeEffect(unsigned int soundId);
    virtual void stopEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeAllEffects();
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    // Stops the effect's instances, then frees its data.
    virtual void unloadEffect(const char* filePath);

protected:
    SimpleAudioEngine() = default;

private:
    void resetSettings();

    int _musicId = -1;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

} // namespace simpleaudio
