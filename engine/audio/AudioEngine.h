#pragma once

#include <functional>
#include <string>

namespace engine {
namespace experimental {

// Limits shared by the sounds played with one profile: at most maxInstances
// at once (0: no limit of its own) and starts at least minDelay seconds apart.
class AudioProfile {
public:
    AudioProfile() : maxInstances(0), minDelay(0.0) {}

    std::string name;
    unsigned int maxInstances;
    double minDelay;
};

// Numbered audio instances behind static functions. Ids start at 1; calls
// with an id that is not playing or paused do nothing, and getters give the
// values of a missing instance (state ERROR, times -1, volume 0, loop false).
class AudioEngine {
public:
    enum class AudioState { ERROR = -1, INITIALIZING = 0, PLAYING = 1, PAUSED = 2 };

    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr float TIME_UNKNOWN = -1.0f;

    // Opens the sound device; false (logged once) when there is none.
    static bool lazyInit();
    // Stops and frees every sound and lets the device go; profiles stay.
    static void end();

    // INVALID_AUDIO_ID when the device, the file or a limit refuses. A given
    // profile is copied into the engine's profile of the same name.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);
    static void setLoop(int audioID, bool loop);
    static bool isLoop(int audioID);
    static void setVolume(int audioID, float volume);
    static float getVolume(int audioID);
    static void pause(int audioID);
    static void pauseAll();
    static void resume(int audioID);
    static void resumeAll();
    // Ends the instance without its finish callback.
    static void stop(int audioID);
    static void stopAll();
    static bool setCurrentTime(int audioID, float seconds);
    static float getCurrentTime(int audioID);
    static float getDuration(int audioID);
    static AudioState getState(int audioID);
    // Called once on the main thread with (id, file path) after the last
    // sample of a non-looping instance; dropped at once for an id not playing.
    static void setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback);

    static int getMaxAudioInstance();
    // 1 to the device's source count; false and nothing changed otherwise.
    static bool setMaxAudioInstance(int maxInstances);

    static void uncache(const std::string& filePath);
    static void uncacheAll();

    // Both live for the process.
    static AudioProfile* getDefaultProfile();
    // Null until a sound was played with a profile of that name.
    static AudioProfile* getProfile(const std::string& profileName);

    static int _maxInstances;
};

} // namespace experimental
} // namespace engine
