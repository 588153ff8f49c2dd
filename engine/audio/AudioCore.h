#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Scheduler;

namespace audio {

class AudioBuffer;
class AudioInstance;

// Who plays a sound: the simple engine's music track and effects, or the
// experimental engine. Each channel numbers its instances from 1 and is
// paused, stopped and scaled in volume as a whole.
enum class AudioChannel { Music = 0, Effects = 1, Engine = 2 };
// The engines above the core; each has its own sound cache and ends on its own.
enum class AudioClient { Simple = 0, Engine = 1 };

enum class InstanceState { None = -1, Playing = 1, Paused = 2 };

struct PlayOptions {
    bool loop = false;
    float volume = 1.0f; // 0 to 1
    float pitch = 1.0f;  // above 0
    float pan = 0.0f;    // -1 (left) to 1 (right); mono sounds only
};

// Called once on the main thread with (instance id, the path given to play)
// when a non-looping instance has played its last sample. Dropped uncalled
// when the instance is stopped, uncached or ended.
using FinishCallback = std::function<void(int id, const std::string& path)>;

// The one audio core under both engines: an OpenAL Soft device, short sounds
// decoded once into buffers cached by path, long sounds and music streamed
// through queued buffers that a thread of ours refills. That thread also
// notices ended instances and hands them to the main thread through the
// director's scheduler; everything else runs on the main thread.
//
// Ids and paths that name nothing are ignored by setters and give the fixed
// values of a missing instance from getters.
class AudioCore {
public:
    static AudioCore* getInstance(); // lives for the process

    // Opens the device for client (at once when it is already open). False,
    // with one log line until a later open succeeds, when there is none.
    bool open(AudioClient client);
    // Ends client: stops its instances silently and frees its sounds; the
    // last client out closes the device. The next open starts afresh.
    void close(AudioClient client);
    bool isOpen(AudioClient client) const;
    // How many sources the device mixes (opens it for client; 0 without device).
    int sourceCount(AudioClient client);

    // Decodes a short sound into client's cache; false (logged) when the file
    // cannot be decoded.
    bool preload(AudioClient client, const std::string& path);
    // True when the file opens as sound (logged otherwise); nothing is kept.
    bool probe(AudioClient client, const std::string& path);
    // Stops the channel's instances playing the file, then frees the cached
    // sound of the channel's client.
    void uncache(AudioChannel channel, const std::string& path);
    void uncacheAll(AudioClient client);

    // Starts an instance; its id (from 1), or -1 (logged) when the device or
    // the file fails. Music streams; effects are cached; the experimental
    // engine caches sounds up to kLongSoundSeconds and streams longer ones.
    int play(AudioChannel channel, const std::string& path, const PlayOptions& options);
    void stop(AudioChannel channel, int id);
    void pause(AudioChannel channel, int id);
    void resume(AudioChannel channel, int id);
    void stopAll(AudioChannel channel);
    void pauseAll(AudioChannel channel);
    void resumeAll(AudioChannel channel);
    // Instances of the channel still playing or paused.
    int count(AudioChannel channel) const;

    InstanceState state(AudioChannel channel, int id) const;
    void setLoop(AudioChannel channel, int id, bool loop);
    bool isLoop(AudioChannel channel, int id) const;
    void setVolume(AudioChannel channel, int id, float volume);
    float volume(AudioChannel channel, int id) const; // 0 when missing
    bool setCurrentTime(AudioChannel channel, int id, double seconds);
    double currentTime(AudioChannel channel, int id) const; // -1 when missing
    double duration(AudioChannel channel, int id) const;    // -1 when missing
    // Multiplies the volume of every instance of the channel, now and later.
    void setChannelGain(AudioChannel channel, float gain);
    // False when the instance is not playing: the callback is dropped at once.
    bool setFinishCallback(AudioChannel channel, int id, FinishCallback callback);

    static constexpr double kLongSoundSeconds = 10.0;

private:
    using Key = std::pair<AudioChannel, int>;
    using CacheKey = std::pair<AudioClient, std::string>;

    AudioCore() = default;

    bool openLocked(AudioClient client);
    AudioInstance* find(AudioChannel channel, int id) const;
    // Takes the matching instances out of the table; the caller destroys the
    // callbacks after unlocking, as they may reach the script host.
    template <class Match>
    std::vector<FinishCallback> removeLocked(Match match);
    void useSchedulerLocked(Scheduler* scheduler);
    void serviceLoop();
    void deliverEnded(AudioChannel channel, int id);
    void logFailure(const std::string& path, const std::string& reason) const;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::thread _thread;
    bool _stopThread = false;

    AudioDevice _device;
    bool _clientOpen[2] = {false, false};
    bool _deviceFailureLogged = false;
    std::map<Key, std::unique_ptr<AudioInstance>> _instances;
    std::map<CacheKey, std::shared_ptr<AudioBuffer>> _cache;
    int _nextId[3] = {1, 1, 1};
    float _channelGain[3] = {1.0f, 1.0f, 1.0f};
    Scheduler* _scheduler = nullptr; // retained; ended instances are posted here
};

} // namespace audio
} // namespace engine
