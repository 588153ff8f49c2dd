// What the device really mixed, read back from OpenAL Soft's wave writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioCore.h"
#include "tests/support/audio_test_support.h"

using engine::experimental::AudioEngine;
using simpleaudio::SimpleAudioEngine;

namespace {

using AudioMix = audio_test::AudioTest;

// Each round plays the same tone with other volumes, mixes more than its length and measures how
// long the output was audible. The two silent rows mute by different means, the effect's own gain
// and the engine-wide effects volume.
TEST_F(AudioMix, EffectSoundsForAboutItsLengthUnlessItsVolumeIsZero) {
    struct Case {
        const char* name;
        float gain;
        float effectsVolume;
        double expectedSeconds;
    } cases[] = {
        {"full volume", 1.0f, 1.0f, 0.3},
        {"gain 0", 0.0f, 1.0f, 0.0},
        {"effects volume 0", 1.0f, 0.0f, 0.0},
    };
    const std::string tone = audio_test::writeWavTone("effect.wav", 0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
        // Set before playEffect, so the effect starts under this volume and no loud first moment
        // reaches the mix.
        audio->setEffectsVolume(c.effectsVolume);
        // A muted effect must still get a nonzero id: the silence has to come from the volume, not
        // from a refused call.
        EXPECT_GT(audio->playEffect(tone.c_str(), false, 1.0f, 0.0f, c.gain), 0u);
        // Mixing 0.5 s leaves 0.2 s after the tone's end, where a sound that ran on would show up
        // as extra length.
        ASSERT_TRUE(audio_test::tickUntilMixed(0.5));
        audio_test::Mix mix = audio_test::finishMix();
        // Without this check, a recording that came out empty would pass both silent cases.
        ASSERT_GE(mix.seconds(), 0.45);
        EXPECT_NEAR(mix.soundingSeconds(), c.expectedSeconds, 0.04);
        // The length check alone would let up to 0.04 s of sound pass as zero, so the silent cases
        // also bound the peak.
        if (c.expectedSeconds == 0.0) {
            EXPECT_LT(mix.peak(), 1e-4);
        }
    }
}

TEST_F(AudioMix, PannedMonoEffectIsLouderOnItsSide) {
    const std::string tone = audio_test::writeWavTone("pan.wav", 0.25);
    for (float pan : {-1.0f, 1.0f}) {
        SCOPED_TRACE(pan);
        EXPECT_GT(SimpleAudioEngine::getInstance()->playEffect(tone.c_str(), false, 1.0f, pan), 0u);
        ASSERT_TRUE(audio_test::tickUntilMixed(0.35));
        audio_test::Mix mix = audio_test::finishMix();
        // The sides swap with the sign of pan, so the same two checks serve the left and the right
        // round.
        const double near = pan < 0 ? mix.rmsLeft() : mix.rmsRight();
        const double far = pan < 0 ? mix.rmsRight() : mix.rmsLeft();
        // The ratio below could hold between two nearly silent channels, such as 0.001 against
        // 0.0001; this floor rules that out.
        EXPECT_GT(near, 0.05);
        EXPECT_GT(near, 4 * far);
    }
}

TEST_F(AudioMix, LoopingMusicSoundsOnPastTheEndOfItsFile) {
    const std::string tone = audio_test::writeWavTone("music.wav", 0.2, 2);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    audio->playBackgroundMusic(tone.c_str(), true);
    // 0.7 s needs the 0.2 s file three and a half times over, so several joins fall inside the
    // recording.
    ASSERT_TRUE(audio_test::tickUntilMixed(0.7));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio_test::Mix mix = audio_test::finishMix();
    EXPECT_GE(mix.soundingSeconds(), 0.6);
    // The loop joins without a gap: no silent window from the first sound to the end.
    const double first = mix.firstSounding();
    // Compares the audible time with the span it covers; kWindow is added so that the last window
    // counts in the span. A gap of 0.02 s at a join would leave the left side short by more than
    // the 0.015 s allowed.
    EXPECT_NEAR(mix.soundingSeconds(), mix.lastSounding() - first + audio_test::Mix::kWindow, 0.015);
}

TEST_F(AudioMix, MusicWithoutLoopStopsAtTheEndOfItsFile) {
    const std::string tone = audio_test::writeWavTone("once.wav", 0.2, 2);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // The loop argument is left out, so this also pins that music does not loop by default.
    audio->playBackgroundMusic(tone.c_str());
    EXPECT_TRUE(audio_test::tickUntil([&] { return !audio->isBackgroundMusicPlaying(); }));
    // Mixes on after the reported end: music that really kept sounding would measure about 0.3 s,
    // outside the 0.04 s tolerance.
    ASSERT_TRUE(audio_test::tickUntilMixed(0.1));
    EXPECT_NEAR(audio_test::finishMix().soundingSeconds(), 0.2, 0.04);
}

TEST_F(AudioMix, PausedMusicLeavesSilenceUntilResumed) {
    const std::string tone = audio_test::writeWavTone("paused.wav", 0.2, 2);
    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    // Looping keeps the 0.2 s file from ending by itself, so the only silence between sounds is
    // the pause.
    audio->playBackgroundMusic(tone.c_str(), true);
    ASSERT_TRUE(audio_test::tickUntilMixed(0.2));
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    ASSERT_TRUE(audio_test::tickUntilMixed(0.3));
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    ASSERT_TRUE(audio_test::tickUntilMixed(0.2));
    audio_test::Mix mix = audio_test::finishMix();
    // Sound, silence, sound again. A change takes effect at the mixer's next
    // period, so each run may be that (and a write buffer) shorter than what
    // was mixed meanwhile; the silence is longer when this thread ran late.
    const std::vector<audio_test::Mix::Run> runs = mix.runs();
    // Fatal, because the checks below index all three runs.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].sounding);
    EXPECT_GE(runs[0].seconds, 0.12);
    EXPECT_FALSE(runs[1].sounding);
    EXPECT_GE(runs[1].seconds, 0.22);
    // Measures the level inside the silent run, trimmed by 0.02 s at both ends to keep the edges
    // of the sound out. With runs of 0.2 s and 0.3 s that is from 0.22 s to 0.48 s after the first
    // sound.
    EXPECT_LT(mix.rmsBoth(mix.firstSounding() + runs[0].seconds + 0.02,
                          mix.firstSounding() + runs[0].seconds + runs[1].seconds - 0.02),
              1e-4);
    EXPECT_GE(runs[2].seconds, 0.12);
}

TEST_F(AudioMix, LongSoundStreamsFromWhereItWasSet) {
    // Longer than the cache limit, so it streams; silent but for its last 0.3 s.
    const std::string path = audio_test::scratchDir() + "/long.wav";
    {
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        // Derived from the limit, so the file stays 0.5 s above it if the limit changes.
        const double seconds = engine::audio::AudioCore::kLongSoundSeconds + 0.5;
        std::vector<short> samples(static_cast<std::size_t>(seconds * 8000));
        // 2400 samples at 8000 Hz are the last 0.3 s; the samples before them keep the vector's
        // initial zeros.
        for (std::size_t i = samples.size() - 2400; i < samples.size(); ++i)
            samples[i] = static_cast<short>(12000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / 8000));
        sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(file);
    }
    const int id = AudioEngine::play2d(path);
    ASSERT_GT(id, 0);
    EXPECT_NEAR(AudioEngine::getDuration(id), engine::audio::AudioCore::kLongSoundSeconds + 0.5, 0.001);
    // Moved while paused, it stays where it was put until resumed.
    AudioEngine::pause(id);
    // 0.4 s before the end lies 0.1 s ahead of the tone, so the whole tone is still to come.
    const float target = AudioEngine::getDuration(id) - 0.4f;
    EXPECT_TRUE(AudioEngine::setCurrentTime(id, target));
    // A position that moved on despite the pause would be about 0.3 s off by now, far outside the
    // 0.001 s allowed below.
    audio_test::tickFor(0.3);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PAUSED);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), target, 0.001);
    AudioEngine::resume(id);
    int finished = 0;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++finished; });
    EXPECT_TRUE(audio_test::tickUntil([&] { return finished == 1; }));
    audio_test::Mix mix = audio_test::finishMix();
    // A stream that started more than 0.14 s past the target would cut the tone below 0.26 s and
    // fail here.
    EXPECT_NEAR(mix.soundingSeconds(), 0.3, 0.04);
}

struct FormatCase {
    const char* name;
    const char* file;
    int format;
    double tolerance; // MP3 frames pad the end
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class AudioFormats : public audio_test::AudioTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AudioFormats, DecodesWithItsDurationAndSounds) {
    const FormatCase& c = GetParam();
    const std::string path = audio_test::writeTone(c.file, c.format, 0.25);
    ASSERT_FALSE(path.empty()) << "libsndfile cannot write " << c.name;
    const int id = AudioEngine::play2d(path);
    ASSERT_GT(id, 0);
    EXPECT_NEAR(AudioEngine::getDuration(id), 0.25, c.tolerance);
    // An id whose sound has ended reports ERROR, so here that state means finished, not failed.
    EXPECT_TRUE(audio_test::tickUntil([&] { return AudioEngine::getState(id) == AudioEngine::AudioState::ERROR; }));
    EXPECT_NEAR(audio_test::finishMix().soundingSeconds(), 0.25, c.tolerance + 0.03);
}

INSTANTIATE_TEST_SUITE_P(AudioEachFormat, AudioFormats,
                         ::testing::Values(FormatCase{"Wav", "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.001},
                                           FormatCase{"OggVorbis", "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.001},
                                           FormatCase{"Flac", "tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.001},
                                           FormatCase{"Mp3", "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
                                                      0.06}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

} // namespace
