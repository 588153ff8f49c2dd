// The two audio engines' behaviour on the wave writer: ids, states, the
// finish callback, profile limits and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioCore.h"
#include "tests/support/audio_test_support.h"

using engine::experimental::AudioEngine;
using engine::experimental::AudioProfile;
using simpleaudio::SimpleAudioEngine;
using State = AudioEngine::AudioState;

namespace {

using AudioEngines = audio_test::AudioTest;

// A callable whose destruction is seen: dropped uncalled, it leaves
// called == 0 and alive == false.
struct WatchedCallback {
    // Each stored copy of the callback shares this token, so its use count tells whether one still
    // exists.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    int called = 0;
    // The lambda holds the token by value, so copying or destroying the callable changes the
    // count. It also holds this, so it must not be called once the watcher is gone.
    std::function<void(int, const std::string&)> make() {
        std::shared_ptr<int> held = token;
        return [this, held](int, const std::string&) { ++called; };
    }
    // One reference is the watcher's own; anything above that belongs to a callback still held
    // somewhere.
    bool alive() const { return token.use_count() > 1; }
};

TEST_F(AudioEngines, FinishCallbackRunsOnceOnTheMainThreadAfterTheSound) {
    const std::string tone = audio_test::writeWavTone("finish.wav", 0.3);
    const auto start = std::chrono::steady_clock::now();
    const int id = AudioEngine::play2d(tone);
    ASSERT_GT(id, 0);
    int calls = 0;
    int gotId = 0;
    std::string gotPath;
    double after = 0;
    std::thread::id thread;
    // Set after the sound has started, which works because the tone lasts 0.3 s. The lambda writes
    // to locals by reference, so the test waits for it before it returns.
    AudioEngine::setFinishCallback(id, [&](int audioId, const std::string& path) {
        ++calls;
        gotId = audioId;
        gotPath = path;
        thread = std::this_thread::get_id();
        after = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    EXPECT_TRUE(audio_test::tickUntil([&] { return calls > 0; }));
    // Keeps ticking for a while so that a second call would be counted.
    audio_test::tickFor(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gotId, id);
    EXPECT_EQ(gotPath, tone);
    EXPECT_EQ(thread, std::this_thread::get_id());
    // The clock was started before play2d, so the time can only come out longer than the sound.
    // The bound sits slightly under 0.3 s for rounding, and there is no upper bound, as a busy
    // machine may be late.
    EXPECT_GE(after, 0.28);
    // A finished sound's id is no longer known, and unknown ids report ERROR.
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

TEST_F(AudioEngines, StopUncacheAndEndDropTheFinishCallbackUncalled) {
    struct Case {
        const char* name;
        // Each case ends the sound in a different way, by its id, by its path or with everything
        // else, and ignores the argument it has no use for.
        std::function<void(int id, const std::string& path)> end;
    } cases[] = {
        {"stop", [](int id, const std::string&) { AudioEngine::stop(id); }},
        {"stopAll", [](int, const std::string&) { AudioEngine::stopAll(); }},
        {"uncache", [](int, const std::string& path) { AudioEngine::uncache(path); }},
        {"uncacheAll", [](int, const std::string&) { AudioEngine::uncacheAll(); }},
        {"end", [](int, const std::string&) { AudioEngine::end(); }},
    };
    const std::string tone = audio_test::writeWavTone("dropped.wav", 0.2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedCallback watched;
        const int id = AudioEngine::play2d(tone);
        ASSERT_GT(id, 0);
        AudioEngine::setFinishCallback(id, watched.make());
        // Proves the engine has kept the callback, without which the check after the end would
        // mean nothing.
        EXPECT_TRUE(watched.alive());
        c.end(id, tone);
        EXPECT_FALSE(watched.alive());
        EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
        // Longer than the 0.2 s tone, so a finish that was merely delayed would show up here.
        audio_test::tickFor(0.3);
        EXPECT_EQ(watched.called, 0);
    }
    // A looping sound never finishes; an id not playing drops the callback at once.
    const int looping = AudioEngine::play2d(tone, true);
    WatchedCallback loopWatch;
    AudioEngine::setFinishCallback(looping, loopWatch.make());
    WatchedCallback nobody;
    // No sound has this id, so the callback must be released before the call returns and not kept
    // for later.
    AudioEngine::setFinishCallback(12345, nobody.make());
    EXPECT_FALSE(nobody.alive());
    // Covers two full passes of the 0.2 s tone, so coming round to the start must not count as
    // finishing.
    audio_test::tickFor(0.45);
    EXPECT_EQ(loopWatch.called, 0);
    EXPECT_EQ(AudioEngine::getState(looping), State::PLAYING);
}

TEST_F(AudioEngines, MissingInstancesGiveFixedValues) {
    const std::string tone = audio_test::writeWavTone("gone.wav", 0.2);
    const int stopped = AudioEngine::play2d(tone);
    AudioEngine::stop(stopped);
    // A negative id, zero, one that was valid until it was stopped, and one never given out.
    for (int id : {-1, 0, stopped, 99999}) {
        SCOPED_TRACE(id);
        // The setters must do nothing for such ids. The getters that follow show that no volume or
        // loop flag was stored: volume reads 0, while the times read -1.
        AudioEngine::setVolume(id, 0.5f);
        AudioEngine::setLoop(id, true);
        AudioEngine::pause(id);
        AudioEngine::resume(id);
        EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
        EXPECT_EQ(AudioEngine::getCurrentTime(id), -1.0f);
        EXPECT_EQ(AudioEngine::getDuration(id), -1.0f);
        EXPECT_EQ(AudioEngine::getVolume(id), 0.0f);
        EXPECT_FALSE(AudioEngine::isLoop(id));
        EXPECT_FALSE(AudioEngine::setCurrentTime(id, 0.1f));
    }
}

TEST_F(AudioEngines, InstancesPauseResumeSeekAndKeepTheirSettings) {
    const std::string tone = audio_test::writeWavTone("settings.wav", 0.4);
    const int id = AudioEngine::play2d(tone, false, 0.5f);
    ASSERT_GT(id, 0);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    EXPECT_NEAR(AudioEngine::getDuration(id), 0.4, 0.001);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    // Sought while paused so that the position cannot move on before it is read back.
    EXPECT_TRUE(AudioEngine::setCurrentTime(id, 0.25f));
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.25, 0.001);
    // The valid range is from 0 up to but not including the duration: 0.4 is the length of the
    // tone and is refused. NaN is refused too.
    for (float bad : {-0.1f, 0.4f, 5.0f, NAN})
        EXPECT_FALSE(AudioEngine::setCurrentTime(id, bad)) << bad;
    // Only 0.15 s of sound is left after the seek, so a sound that was not really paused would
    // have ended and report ERROR.
    audio_test::tickFor(0.2);
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
    // Looping from here on, the sound cannot run out during the remaining checks.
    AudioEngine::setLoop(id, true);
    EXPECT_TRUE(AudioEngine::isLoop(id));
    // Paused: pauseAll and resumeAll reach every instance.
    const int other = AudioEngine::play2d(tone, true);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
    EXPECT_EQ(AudioEngine::getState(other), State::PAUSED);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(other), State::PLAYING);
}

TEST_F(AudioEngines, VolumesPanAndPitchAreCleaned) {
    const std::string tone = audio_test::writeWavTone("clean.wav", 0.2);
    const int id = AudioEngine::play2d(tone, true, 3.0f);
    // The volume given to play2d is limited in the same way as one set later: 3 becomes 1.
    EXPECT_EQ(AudioEngine::getVolume(id), 1.0f);
    struct Case {
        // Volumes are held between 0 and 1. NaN becomes 0, so a bad value silences the sound
        // instead of reaching the mixer.
        float given, kept;
    } volumes[] = {{0.25f, 0.25f}, {-2.0f, 0.0f}, {7.0f, 1.0f}, {NAN, 0.0f}};
    for (const Case& c : volumes) {
        AudioEngine::setVolume(id, c.given);
        EXPECT_EQ(AudioEngine::getVolume(id), c.kept) << c.given;
    }
    SimpleAudioEngine* simple = SimpleAudioEngine::getInstance();
    // The other engine must follow the same table for both its effects and its music volume.
    for (const Case& c : volumes) {
        simple->setEffectsVolume(c.given);
        simple->setBackgroundMusicVolume(c.given);
        EXPECT_EQ(simple->getEffectsVolume(), c.kept) << c.given;
        EXPECT_EQ(simple->getBackgroundMusicVolume(), c.kept) << c.given;
    }
    // Pitches that cannot be played as given, together with a NaN pan, must still start the effect
    // and return a real id, not 0.
    for (float pitch : {0.0f, -1.0f, NAN, INFINITY})
        EXPECT_GT(simple->playEffect(tone.c_str(), false, pitch, NAN, 0.5f), 0u) << pitch;
}

TEST_F(AudioEngines, ProfilesLimitInstancesAndStartsAndAreCopied) {
    const std::string tone = audio_test::writeWavTone("profiled.wav", 0.3);
    AudioProfile twoAtOnce;
    twoAtOnce.name = "two";
    // The limit counts the sounds playing under this profile. The third is refused, one without
    // the profile still plays, and stopping the first frees a place. The sounds loop so that none
    // ends by itself and frees one early.
    twoAtOnce.maxInstances = 2;
    const int first = AudioEngine::play2d(tone, true, 1.0f, &twoAtOnce);
    EXPECT_GT(first, 0);
    EXPECT_GT(AudioEngine::play2d(tone, true, 1.0f, &twoAtOnce), 0);
    EXPECT_EQ(AudioEngine::play2d(tone, true, 1.0f, &twoAtOnce), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_GT(AudioEngine::play2d(tone, true), 0) << "other profiles are not limited";
    AudioEngine::stop(first);
    EXPECT_GT(AudioEngine::play2d(tone, true, 1.0f, &twoAtOnce), 0);

    // The engine keeps its own copy under the name.
    twoAtOnce.maxInstances = 9;
    // Changing the caller's struct to 9 must not reach the engine, whose copy still says 2.
    AudioProfile* kept = AudioEngine::getProfile("two");
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, &twoAtOnce);
    EXPECT_EQ(kept->maxInstances, 2u);
    EXPECT_EQ(AudioEngine::getProfile("never used"), nullptr);
    ASSERT_NE(AudioEngine::getDefaultProfile(), nullptr);
    // The default profile's 0 does not mean that nothing may play, as the sound started without a
    // profile above shows.
    EXPECT_EQ(AudioEngine::getDefaultProfile()->maxInstances, 0u);

    AudioProfile spaced;
    spaced.name = "spaced";
    // The delay counts from the last start, not from its end: at 0.25 s the first 0.3 s tone is
    // still sounding, yet a new one is accepted.
    spaced.minDelay = 0.2;
    EXPECT_GT(AudioEngine::play2d(tone, false, 1.0f, &spaced), 0);
    EXPECT_EQ(AudioEngine::play2d(tone, false, 1.0f, &spaced), AudioEngine::INVALID_AUDIO_ID);
    audio_test::tickFor(0.25);
    EXPECT_GT(AudioEngine::play2d(tone, false, 1.0f, &spaced), 0);

    // Profiles outlive end().
    AudioEngine::end();
    // The same pointer as before, so a profile obtained earlier stays usable after the engine has
    // ended.
    EXPECT_EQ(AudioEngine::getProfile("two"), kept);
}

TEST_F(AudioEngines, MaxAudioInstanceLimitsEverySoundWithinTheDevice) {
    const std::string tone = audio_test::writeWavTone("many.wav", 0.3);
    // The limit belongs to the engine and would carry over into other tests, so it is put back at
    // the end.
    const int before = AudioEngine::getMaxAudioInstance();
    const int sources = engine::audio::AudioCore::getInstance()->sourceCount(engine::audio::AudioClient::Engine);
    // The later limit of 2 has to be lower than what the device offers, or the refusal below could
    // come from the device instead.
    ASSERT_GT(sources, 2);
    // Zero, a negative number and one more than the device's sources are refused, and the limit in
    // force stays as it was.
    for (int refused : {0, -3, sources + 1}) {
        EXPECT_FALSE(AudioEngine::setMaxAudioInstance(refused)) << refused;
        EXPECT_EQ(AudioEngine::getMaxAudioInstance(), before);
    }
    // The number of sources itself is still allowed.
    EXPECT_TRUE(AudioEngine::setMaxAudioInstance(sources));
    EXPECT_TRUE(AudioEngine::setMaxAudioInstance(2));
    EXPECT_EQ(AudioEngine::getMaxAudioInstance(), 2);
    EXPECT_GT(AudioEngine::play2d(tone, true), 0);
    const int second = AudioEngine::play2d(tone, true);
    EXPECT_GT(second, 0);
    // Two looping sounds fill the limit, so the third is refused until one of them is stopped.
    EXPECT_EQ(AudioEngine::play2d(tone, true), AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::stop(second);
    EXPECT_GT(AudioEngine::play2d(tone, true), 0);
    AudioEngine::setMaxAudioInstance(before);
}

TEST_F(AudioEngines, BadFilesFailWithOneLogLineAndLeaveNothingCached) {
    const std::string dir = audio_test::scratchDir();
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
    } cases[] = {
        {"missing", dir + "/missing.wav", "no such file"},
        {"corrupt", dir + "/corrupt.wav", ""},
        {"not sound", dir + "/text.ogg", ""},
        {"three channels", "", "unsupported channel count 3"},
    };
    std::ofstream(cases[1].path) << "RIFF\x24\0\0\0WAVEfmt garbage that is no header";
    std::ofstream(cases[2].path) << "just some words, no sound at all";
    // This path is known only once the file is written. The file is valid sound, but has a channel
    // count the engines do not play.
    cases[3].path = audio_test::writeTone("three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.1, 3);
    const std::string good = audio_test::writeWavTone("good.wav", 0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each engine gets its own log collector in its own block, so the lines of one are not
            // counted for the other.
            audio_test::LogLines log(c.path);
            EXPECT_EQ(AudioEngine::play2d(c.path), AudioEngine::INVALID_AUDIO_ID);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        }
        {
            audio_test::LogLines log(c.path);
            EXPECT_EQ(SimpleAudioEngine::getInstance()->playEffect(c.path.c_str()), 0u);
            SimpleAudioEngine::getInstance()->preloadEffect(c.path.c_str());
            SimpleAudioEngine::getInstance()->playBackgroundMusic(c.path.c_str());
            // Three calls, one line each. A failed load is tried and reported again every time,
            // and the failed preload does not silence the play after it.
            EXPECT_EQ(log.lines().size(), 3u);
            EXPECT_FALSE(SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
        }
        // Nothing was kept: a good file in its place plays.
        std::ifstream in(good, std::ios::binary);
        // Overwrites the bad file, or creates the missing one, under the same path. An engine that
        // remembered the failure by path would still refuse it.
        std::ofstream(c.path, std::ios::binary) << in.rdbuf();
        EXPECT_GT(AudioEngine::play2d(c.path), 0);
        EXPECT_GT(SimpleAudioEngine::getInstance()->playEffect(c.path.c_str()), 0u);
    }
}

TEST_F(AudioEngines, SimpleEngineNumbersEffectsFromOneAndUnloadStopsThem) {
    const std::string tone = audio_test::writeWavTone("numbered.wav", 0.3);
    const std::string other = audio_test::writeWavTone("other.wav", 0.3);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // Preloading uses up no number, so the first effect played is still 1.
    audio->preloadEffect(tone.c_str());
    EXPECT_EQ(audio->playEffect(tone.c_str(), true), 1u);
    EXPECT_EQ(audio->playEffect(other.c_str(), true), 2u);
    EXPECT_EQ(audio->playEffect(tone.c_str(), true), 3u);
    auto* core = engine::audio::AudioCore::getInstance();
    using engine::audio::AudioChannel;
    EXPECT_EQ(core->count(AudioChannel::Effects), 3);
    // Stops both effects that use this file, 1 and 3, and leaves effect 2, which plays the other
    // one.
    audio->unloadEffect(tone.c_str());
    EXPECT_EQ(core->count(AudioChannel::Effects), 1);
    audio->pauseAllEffects();
    EXPECT_EQ(core->state(AudioChannel::Effects, 2), engine::audio::InstanceState::Paused);
    // Resumes a single effect after all were paused; the number must still be valid after the
    // unload.
    audio->resumeEffect(2);
    EXPECT_EQ(core->state(AudioChannel::Effects, 2), engine::audio::InstanceState::Playing);
    audio->stopAllEffects();
    EXPECT_EQ(core->count(AudioChannel::Effects), 0);
    // Music is a channel of its own: stopping effects leaves it playing.
    audio->playBackgroundMusic(other.c_str(), true);
    audio->playEffect(tone.c_str());
    audio->stopAllEffects();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngines, EndKeepsTheEnginesAndTheNextPlayReopensTheDevice) {
    const std::string tone = audio_test::writeWavTone("reopen.wav", 0.2);
    auto* core = engine::audio::AudioCore::getInstance();
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // Set before anything plays, so the return to 1.0 further down can only come from end().
    audio->setEffectsVolume(0.5f);
    // Calls that play nothing do not open the device.
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->stopAllEffects();
    EXPECT_FALSE(core->isOpen(engine::audio::AudioClient::Simple));
    EXPECT_GT(audio->playEffect(tone.c_str(), true), 0u);
    EXPECT_TRUE(core->isOpen(engine::audio::AudioClient::Simple));
    SimpleAudioEngine::end();
    EXPECT_FALSE(core->isOpen(engine::audio::AudioClient::Simple));
    // end() closes the device for this engine but keeps the object, so the pointer taken at the
    // start can be used on.
    EXPECT_EQ(SimpleAudioEngine::getInstance(), audio);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    // Playing is enough to open the device again; no separate start call is needed.
    EXPECT_GT(audio->playEffect(tone.c_str()), 0u);
    EXPECT_TRUE(AudioEngine::lazyInit());
    EXPECT_GT(AudioEngine::play2d(tone), 0);
    // One engine ending leaves the other playing.
    SimpleAudioEngine::end();
    // No time is ticked since play2d, so its 0.2 s tone must still be counted after the other
    // engine has closed.
    EXPECT_EQ(core->count(engine::audio::AudioChannel::Engine), 1);
}

} // namespace
