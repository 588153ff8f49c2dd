/*
 * Plays numbered sounds on the Engine channel of the shared audio core and holds back starts that
 * break an engine-wide cap or the limits of a profile. The core keeps the sounds; the state here
 * is the cap, the profiles and the ids started under them. play2d opens the device, checks the
 * cap, prunes and checks the profile, and records the id once the core has accepted the start.
 * Calls on an id go straight to the core, so a sound can end there while its id is still listed
 * here, which is why the lists are pruned before they are counted.
 */
#include "engine/audio/AudioEngine.h"

#include <chrono>
#include <map>
#include <vector>

#include "engine/audio/AudioCore.h"
#include "engine/base/Log.h"

namespace engine {
namespace experimental {

using audio::AudioChannel;
using audio::AudioClient;
using audio::AudioCore;
using audio::InstanceState;

int AudioEngine::_maxInstances = 32;

namespace {

using Clock = std::chrono::steady_clock;

// A profile with the instances started under it.
struct ProfileState {
    // Callers can change the limits in place through the pointers from the getters, so they are
    // read afresh at a start.
    AudioProfile profile;
    std::vector<int> ids;
    Clock::time_point lastStart;
    // False until the first successful start; lastStart has no meaning before that.
    bool started = false;
};

// Never freed: scripts keep pointers to the profiles.
ProfileState& defaultProfile() {
    static ProfileState* state = new ProfileState();
    return *state;
}

// A map keeps an entry at its address while others are added, so pointers handed out by getProfile
// stay good.
std::map<std::string, ProfileState>& namedProfiles() {
    static auto* profiles = new std::map<std::string, ProfileState>();
    return *profiles;
}

AudioCore* core() { return AudioCore::getInstance(); }

template <class F>
void forEachProfile(F f) {
    f(defaultProfile());
    for (auto& entry : namedProfiles())
        f(entry.second);
}

// Forgets instances that have ended or were stopped.
void forgetEnded(ProfileState& state) {
    std::vector<int> live;
    // A paused sound has a state other than None, so it keeps its place under maxInstances.
    for (int id : state.ids)
        if (core()->state(AudioChannel::Engine, id) != InstanceState::None)
            live.push_back(id);
    state.ids.swap(live);
}

// False when the profile's limits refuse another start now.
bool profileAllows(const ProfileState& state, Clock::time_point now) {
    const AudioProfile& profile = state.profile;
    // With maxInstances 2 and two listed ids a third start is refused. forgetEnded must run first,
    // or ended sounds would still count.
    if (profile.maxInstances > 0 && state.ids.size() >= profile.maxInstances)
        return false;
    // With minDelay 0.5 and a last start at 10.0 s, a start at 10.3 s is refused and one at 10.5 s
    // is allowed.
    if (profile.minDelay > 0.0 && state.started &&
        std::chrono::duration<double>(now - state.lastStart).count() < profile.minDelay)
        return false;
    return true;
}

} // namespace

bool AudioEngine::lazyInit() { return core()->open(AudioClient::Engine); }

void AudioEngine::end() {
    core()->close(AudioClient::Engine);
    // The limits, lastStart and started stay, so minDelay still counts across a close and reopen.
    forEachProfile([](ProfileState& state) { state.ids.clear(); });
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile* profile) {
    if (!lazyInit())
        return INVALID_AUDIO_ID;
    // This cap spans the profiles: at 32 the 33rd sound is refused, whatever its own profile
    // allows.
    if (core()->count(AudioChannel::Engine) >= _maxInstances) {
        log("audio: cannot play '%s': %d sounds are playing already", filePath.c_str(), _maxInstances);
        return INVALID_AUDIO_ID;
    }
    ProfileState* state = &defaultProfile();
    if (profile) {
        state = &namedProfiles()[profile->name];
        // Copied before the checks, so changed limits already hold for this start; the copy stays
        // even if the start is refused.
        state->profile = *profile;
    }
    forgetEnded(*state);
    const Clock::time_point now = Clock::now();
    if (!profileAllows(*state, now))
        return INVALID_AUDIO_ID;

    audio::PlayOptions options;
    options.loop = loop;
    options.volume = volume;
    const int id = core()->play(AudioChannel::Engine, filePath, options);
    // A failed start leaves lastStart alone, so it does not hold back the next try.
    if (id < 0)
        return INVALID_AUDIO_ID;
    state->ids.push_back(id);
    state->lastStart = now;
    state->started = true;
    return id;
}

void AudioEngine::setLoop(int audioID, bool loop) { core()->setLoop(AudioChannel::Engine, audioID, loop); }

bool AudioEngine::isLoop(int audioID) { return core()->isLoop(AudioChannel::Engine, audioID); }

void AudioEngine::setVolume(int audioID, float volume) { core()->setVolume(AudioChannel::Engine, audioID, volume); }

float AudioEngine::getVolume(int audioID) { return core()->volume(AudioChannel::Engine, audioID); }

void AudioEngine::pause(int audioID) { core()->pause(AudioChannel::Engine, audioID); }

void AudioEngine::pauseAll() { core()->pauseAll(AudioChannel::Engine); }

void AudioEngine::resume(int audioID) { core()->resume(AudioChannel::Engine, audioID); }

void AudioEngine::resumeAll() { core()->resumeAll(AudioChannel::Engine); }

void AudioEngine::stop(int audioID) { core()->stop(AudioChannel::Engine, audioID); }

void AudioEngine::stopAll() { core()->stopAll(AudioChannel::Engine); }

bool AudioEngine::setCurrentTime(int audioID, float seconds) {
    return core()->setCurrentTime(AudioChannel::Engine, audioID, seconds);
}

float AudioEngine::getCurrentTime(int audioID) {
    return static_cast<float>(core()->currentTime(AudioChannel::Engine, audioID));
}

float AudioEngine::getDuration(int audioID) {
    return static_cast<float>(core()->duration(AudioChannel::Engine, audioID));
}

AudioEngine::AudioState AudioEngine::getState(int audioID) {
    switch (core()->state(AudioChannel::Engine, audioID)) {
        case InstanceState::Playing:
            return AudioState::PLAYING;
        case InstanceState::Paused:
            return AudioState::PAUSED;
        // Whatever is neither playing nor paused reads as ERROR; INITIALIZING is never returned.
        default:
            return AudioState::ERROR;
    }
}

void AudioEngine::setFinishCallback(int audioID, const std::function<void(int, const std::string&)>& callback) {
    core()->setFinishCallback(AudioChannel::Engine, audioID, callback);
}

int AudioEngine::getMaxAudioInstance() { return _maxInstances; }

bool AudioEngine::setMaxAudioInstance(int maxInstances) {
    // Lowering the cap stops no sound: play2d refuses new ones until the count has fallen below
    // it.
    if (maxInstances < 1 || maxInstances > core()->sourceCount(AudioClient::Engine))
        return false;
    _maxInstances = maxInstances;
    return true;
}

void AudioEngine::uncache(const std::string& filePath) { core()->uncache(AudioChannel::Engine, filePath); }

void AudioEngine::uncacheAll() { core()->uncacheAll(AudioClient::Engine); }

AudioProfile* AudioEngine::getDefaultProfile() { return &defaultProfile().profile; }

AudioProfile* AudioEngine::getProfile(const std::string& profileName) {
    // Looked up with find because operator[] would add a profile for an unknown name.
    auto it = namedProfiles().find(profileName);
    return it != namedProfiles().end() ? &it->second.profile : nullptr;
}

} // namespace experimental
} // namespace engine
