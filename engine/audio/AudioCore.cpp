/*
 * Plays, tracks and ends the sounds of two client engines over one shared OpenAL device. A single
 * mutex guards the device, the instance table, the sound cache and the settings; the public calls
 * and the service thread both take it. Playing looks in the cache, opens or decodes the file
 * unlocked, then locks again to start and number the instance. The service thread refills streams
 * and posts ended instances to the scheduler, which brings them back to the main thread for their
 * callback. The thread runs from the first client's opening to the last one's closing.
 */
#include "engine/audio/AudioCore.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/AudioBuffer.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioInstance.h"
#include "engine/audio/AudioLevels.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace audio {

namespace {

// The pause between two passes of the service thread, and so roughly the longest an ended instance
// waits to be noticed.
constexpr auto kServicePeriod = std::chrono::milliseconds(10);

// Music and effects belong to the same client, so they share one sound cache and are closed
// together.
AudioClient clientOf(AudioChannel channel) {
    return channel == AudioChannel::Engine ? AudioClient::Engine : AudioClient::Simple;
}

// The enum values are subscripts into _nextId, _channelGain and _clientOpen, so they must stay
// dense and start at 0.
int index(AudioChannel channel) { return static_cast<int>(channel); }
int index(AudioClient client) { return static_cast<int>(client); }

std::string fullPathOf(const std::string& path) { return FileUtils::getInstance()->fullPathForFilename(path); }

// Both engines end before the process does, so our thread is never inside
// OpenAL when the library tears itself down.
void endAtExit() {
    AudioCore* core = AudioCore::getInstance();
    core->close(AudioClient::Simple);
    core->close(AudioClient::Engine);
}

} // namespace

// The core is allocated once and never deleted, so it can still be used by the exit handler and by
// code that runs late in the shutdown.
AudioCore* AudioCore::getInstance() {
    static AudioCore* core = [] {
        std::atexit(endAtExit);
        return new AudioCore();
    }();
    return core;
}

void AudioCore::logFailure(const std::string& path, const std::string& reason) const {
    log("audio: cannot play '%s': %s", path.c_str(), reason.c_str());
}

// The caller must hold _mutex. The first client opens the device and starts the thread; a second
// one finds the device open and only sets its own flag.
bool AudioCore::openLocked(AudioClient client) {
    if (!_device.isOpen()) {
        std::string error;
        if (!_device.open(&error)) {
            if (!_deviceFailureLogged)
                log("audio: %s; sounds stay silent", error.c_str());
            _deviceFailureLogged = true;
            return false;
        }
        _deviceFailureLogged = false;
        // Cleared before the thread starts, as an earlier close leaves it true and the new loop
        // would end at once.
        _stopThread = false;
        _thread = std::thread(&AudioCore::serviceLoop, this);
    }
    _clientOpen[index(client)] = true;
    return true;
}

bool AudioCore::open(AudioClient client) {
    std::lock_guard<std::mutex> lock(_mutex);
    return openLocked(client);
}

bool AudioCore::isOpen(AudioClient client) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _clientOpen[index(client)];
}

int AudioCore::sourceCount(AudioClient client) {
    std::lock_guard<std::mutex> lock(_mutex);
    return openLocked(client) ? _device.sourceCount() : 0;
}

// The caller must hold _mutex. Each callback is moved out before its instance is erased, so the
// instance dies here under the lock while the callback lives on in the returned list.
template <class Match>
std::vector<FinishCallback> AudioCore::removeLocked(Match match) {
    std::vector<FinishCallback> dropped;
    for (auto it = _instances.begin(); it != _instances.end();) {
        if (match(*it->second)) {
            dropped.push_back(std::move(it->second->onFinish));
            it = _instances.erase(it);
        } else {
            ++it;
        }
    }
    return dropped;
}

// Works in two locked stages with the join between them. Closing a client that is not open does
// nothing, which also lets endAtExit close both without asking.
void AudioCore::close(AudioClient client) {
    std::vector<FinishCallback> dropped;
    std::thread service;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_clientOpen[index(client)])
            return;
        // Instances go before the cache entries, and both before the device: buffers must be
        // deleted while their context is still current.
        dropped = removeLocked([client](const AudioInstance& i) { return clientOf(i.channel()) == client; });
        for (auto it = _cache.begin(); it != _cache.end();)
            it = it->first.first == client ? _cache.erase(it) : std::next(it);
        _clientOpen[index(client)] = false;
        // A client that opens again numbers its sounds from 1, as a new engine would.
        for (AudioChannel channel : {AudioChannel::Music, AudioChannel::Effects, AudioChannel::Engine})
            if (clientOf(channel) == client)
                _nextId[index(channel)] = 1;
        // The other engine still needs the device and the thread.
        if (_clientOpen[0] || _clientOpen[1])
            return;
        _stopThread = true;
        // Moved to a local so that the join can happen unlocked: the loop needs _mutex to return
        // from its wait, and joining with it held would deadlock.
        service = std::move(_thread);
    }
    _wake.notify_all();
    if (service.joinable())
        service.join();
    std::lock_guard<std::mutex> lock(_mutex);
    // Only now is the service thread certain to be out of OpenAL, so the context can go.
    _device.close();
    if (_scheduler)
        _scheduler->release();
    _scheduler = nullptr;
}

// Locks twice, with the slow decoding in between so that mixing goes on. A sound already in the
// cache succeeds without touching the file.
bool AudioCore::preload(AudioClient client, const std::string& path) {
    const std::string fullPath = fullPathOf(path);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!openLocked(client))
            return false;
        if (_cache.count(CacheKey(client, fullPath)))
            return true;
    }
    DecodedSound sound;
    std::string error;
    if (!decodeWholeFile(fullPath, &sound, &error)) {
        logFailure(path, error);
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // The client may have been closed while the file was being decoded.
    if (!_clientOpen[index(client)])
        return false;
    std::shared_ptr<AudioBuffer> buffer = AudioBuffer::create(sound, &error);
    if (!buffer) {
        logFailure(path, error);
        return false;
    }
    _cache[CacheKey(client, fullPath)] = buffer;
    return true;
}

bool AudioCore::probe(AudioClient client, const std::string& path) {
    AudioDecoder decoder;
    std::string error;
    if (decoder.open(fullPathOf(path), &error))
        return true;
    logFailure(path, error);
    return false;
}

// Stops only this channel's instances, but the cache entry belongs to the client: uncaching a file
// through Music also drops the sound that Effects would have reused.
void AudioCore::uncache(AudioChannel channel, const std::string& path) {
    const std::string fullPath = fullPathOf(path);
    // Declared first so the callbacks, which may reach the script host, go after the unlock.
    std::vector<FinishCallback> dropped;
    std::lock_guard<std::mutex> lock(_mutex);
    dropped = removeLocked([&](const AudioInstance& i) { return i.channel() == channel && i.fullPath() == fullPath; });
    _cache.erase(CacheKey(clientOf(channel), fullPath));
}

// Empties the client like close does, but leaves it open and lets its ids run on.
void AudioCore::uncacheAll(AudioClient client) {
    std::vector<FinishCallback> dropped;
    std::lock_guard<std::mutex> lock(_mutex);
    dropped = removeLocked([client](const AudioInstance& i) { return clientOf(i.channel()) == client; });
    for (auto it = _cache.begin(); it != _cache.end();)
        it = it->first.first == client ? _cache.erase(it) : std::next(it);
}

// The caller must hold _mutex. Each play passes the director's current scheduler, so a replaced
// one is picked up with the next sound.
void AudioCore::useSchedulerLocked(Scheduler* scheduler) {
    if (scheduler == _scheduler)
        return;
    assignRetained(_scheduler, scheduler);
    // Ends already posted to the old scheduler may never be delivered there.
    for (auto& entry : _instances)
        entry.second->renewEndNotice();
}

// A cached buffer wins over every other choice, even for music. Otherwise the file ends up either
// as an open decoder to stream from or as decoded samples to cache.
int AudioCore::play(AudioChannel channel, const std::string& path, const PlayOptions& options) {
    const AudioClient client = clientOf(channel);
    const std::string fullPath = fullPathOf(path);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::shared_ptr<AudioBuffer> buffer;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!openLocked(client))
            return -1;
        auto cached = _cache.find(CacheKey(client, fullPath));
        if (cached != _cache.end())
            buffer = cached->second;
    }

    // Files are opened and decoded unlocked: the audio thread keeps mixing.
    std::string error;
    std::unique_ptr<AudioDecoder> decoder;
    DecodedSound sound;
    if (!buffer) {
        decoder = std::make_unique<AudioDecoder>();
        if (!decoder->open(fullPath, &error)) {
            logFailure(path, error);
            return -1;
        }
        // For the Engine channel a 12 second file streams, while one of exactly 10 seconds is
        // decoded whole. Effects are decoded whole at any length.
        const bool stream = channel == AudioChannel::Music ||
                            (channel == AudioChannel::Engine && decoder->duration() > kLongSoundSeconds);
        if (!stream) {
            // From here on a null decoder means the sound is not streamed; both the upload and the
            // start below test for it.
            decoder.reset();
            if (!decodeWholeFile(fullPath, &sound, &error)) {
                logFailure(path, error);
                return -1;
            }
        }
    }

    std::lock_guard<std::mutex> lock(_mutex);
    // The lock was released while the file was read, so the client has to be checked again.
    if (!_clientOpen[index(client)])
        return -1;
    useSchedulerLocked(scheduler);
    if (!buffer && !decoder) {
        buffer = AudioBuffer::create(sound, &error);
        if (!buffer) {
            logFailure(path, error);
            return -1;
        }
        // Cached before the start is tried, so the decoded sound is kept even if no instance can
        // be started.
        _cache[CacheKey(client, fullPath)] = buffer;
    }
    auto instance = std::make_unique<AudioInstance>(channel, path, fullPath);
    const float gain = _channelGain[index(channel)];
    const bool started = decoder ? instance->startStreamed(std::move(decoder), options, gain, &error)
                                 : instance->startCached(buffer, options, gain, &error);
    if (!started) {
        logFailure(path, error);
        return -1;
    }
    int& next = _nextId[index(channel)];
    // After a wrap the counter can meet ids still in the table. With 1 and 2 taken and next at 1,
    // the loop moves on to 3, which is returned, and next becomes 4.
    while (_instances.count(Key(channel, next)))
        next = next == INT32_MAX ? 1 : next + 1;
    const int id = next;
    // Wrapping to 1 avoids overflow and keeps ids positive, apart from the -1 that reports
    // failure.
    next = next == INT32_MAX ? 1 : next + 1;
    _instances[Key(channel, id)] = std::move(instance);
    return id;
}

// The caller must hold _mutex, and the pointer is good only while it is held. An ended instance
// stays in the table until deliverEnded takes it out, but counts as missing here.
AudioInstance* AudioCore::find(AudioChannel channel, int id) const {
    auto it = _instances.find(Key(channel, id));
    if (it == _instances.end() || it->second->state() == AudioInstance::State::Ended)
        return nullptr;
    return it->second.get();
}

void AudioCore::stop(AudioChannel channel, int id) {
    FinishCallback dropped;
    std::lock_guard<std::mutex> lock(_mutex);
    // Searches the table directly, not through find, so an ended instance still waiting for
    // delivery is removed too and its callback is not called.
    auto it = _instances.find(Key(channel, id));
    if (it == _instances.end())
        return;
    dropped = std::move(it->second->onFinish);
    _instances.erase(it);
}

void AudioCore::pause(AudioChannel channel, int id) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (AudioInstance* instance = find(channel, id))
        instance->pause();
}

void AudioCore::resume(AudioChannel channel, int id) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (AudioInstance* instance = find(channel, id))
        instance->resume();
}

void AudioCore::stopAll(AudioChannel channel) {
    std::vector<FinishCallback> dropped;
    std::lock_guard<std::mutex> lock(_mutex);
    dropped = removeLocked([channel](const AudioInstance& i) { return i.channel() == channel; });
}

void AudioCore::pauseAll(AudioChannel channel) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& entry : _instances)
        if (entry.first.first == channel)
            entry.second->pause();
}

void AudioCore::resumeAll(AudioChannel channel) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& entry : _instances)
        if (entry.first.first == channel)
            entry.second->resume();
}

int AudioCore::count(AudioChannel channel) const {
    std::lock_guard<std::mutex> lock(_mutex);
    int n = 0;
    for (auto& entry : _instances)
        if (entry.first.first == channel && entry.second->state() != AudioInstance::State::Ended)
            ++n;
    return n;
}

InstanceState AudioCore::state(AudioChannel channel, int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const AudioInstance* instance = find(channel, id);
    if (!instance)
        return InstanceState::None;
    // find has already ruled out ended instances, so whatever is not paused is reported as
    // playing.
    return instance->state() == AudioInstance::State::Paused ? InstanceState::Paused : InstanceState::Playing;
}

void AudioCore::setLoop(AudioChannel channel, int id, bool loop) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (AudioInstance* instance = find(channel, id))
        instance->setLoop(loop);
}

bool AudioCore::isLoop(AudioChannel channel, int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const AudioInstance* instance = find(channel, id);
    return instance && instance->isLoop();
}

void AudioCore::setVolume(AudioChannel channel, int id, float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (AudioInstance* instance = find(channel, id))
        instance->setGain(volume, _channelGain[index(channel)]);
}

float AudioCore::volume(AudioChannel channel, int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const AudioInstance* instance = find(channel, id);
    return instance ? instance->volume() : 0.0f;
}

// False both for a missing instance and for a seek that fails.
bool AudioCore::setCurrentTime(AudioChannel channel, int id, double seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    AudioInstance* instance = find(channel, id);
    return instance && instance->seek(seconds);
}

double AudioCore::currentTime(AudioChannel channel, int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const AudioInstance* instance = find(channel, id);
    return instance ? instance->position() : -1.0;
}

double AudioCore::duration(AudioChannel channel, int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const AudioInstance* instance = find(channel, id);
    return instance ? instance->duration() : -1.0;
}

void AudioCore::setChannelGain(AudioChannel channel, float gain) {
    std::lock_guard<std::mutex> lock(_mutex);
    _channelGain[index(channel)] = clampVolume(gain);
    // Each instance keeps its own volume apart from the channel gain, so it is handed back
    // unchanged with the new gain and repeated changes do not add up.
    for (auto& entry : _instances)
        if (entry.first.first == channel)
            entry.second->setGain(entry.second->volume(), _channelGain[index(channel)]);
}

bool AudioCore::setFinishCallback(AudioChannel channel, int id, FinishCallback callback) {
    // Declared before the lock so that the old or refused callback is destroyed after the unlock.
    FinishCallback replaced;
    std::lock_guard<std::mutex> lock(_mutex);
    AudioInstance* instance = find(channel, id);
    if (!instance) {
        replaced = std::move(callback);
        return false;
    }
    replaced = std::move(instance->onFinish);
    instance->onFinish = std::move(callback);
    return true;
}

// Holds _mutex for a whole pass and gives it up only while waiting, so other calls get in between
// passes.
void AudioCore::serviceLoop() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopThread) {
        for (auto& entry : _instances) {
            entry.second->service();
            // The scheduler is tested first: without one the notice is left untaken for a later
            // pass.
            if (_scheduler && entry.second->takeEndNotice()) {
                // Only the key is captured, since the instance may be stopped and destroyed before
                // the main thread runs the function.
                const Key key = entry.first;
                _scheduler->performFunctionInMainThread(
                    [key] { AudioCore::getInstance()->deliverEnded(key.first, key.second); });
            }
        }
        // The predicate ends the wait early when close sets _stopThread and keeps a stray wakeup
        // from starting a pass.
        _wake.wait_for(lock, kServicePeriod, [this] { return _stopThread; });
    }
}

// Runs on the main thread. The instance may have been stopped since the post, its id given to a
// new sound, or the end posted twice after a change of scheduler; checking for the Ended state
// drops such calls.
void AudioCore::deliverEnded(AudioChannel channel, int id) {
    FinishCallback callback;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _instances.find(Key(channel, id));
        if (it == _instances.end() || it->second->state() != AudioInstance::State::Ended)
            return;
        callback = std::move(it->second->onFinish);
        path = it->second->path();
        _instances.erase(it);
    }
    // Called unlocked because the callback may call back into the core, and _mutex is not
    // recursive. The instance is already gone by then.
    if (callback)
        callback(id, path);
}

} // namespace audio
} // namespace engine
