// ccs.ComAudio plays through the simple audio engine into OpenAL Soft's
// wave writer: the component's own file and loop, effect ids from 1.
#include "tests/bindings/manual_fixture.h"

#include "bindings/ModuleRegistrars.h"
#include "tests/support/audio_test_support.h"

namespace manual_test {
namespace {

// Gives each test the ccs module and a short tone file whose path is in the script global tone,
// with sound going to the wave output.
class ComAudioScript : public ManualTest {
protected:
    void SetUp() override {
        // The output is chosen before the base set-up runs, ahead of anything there that might
        // open a device.
        audio_test::useWaveOutput();
        ManualTest::SetUp();
        if (eval("type(ccs)") != "table")
            lua_engine_studio_openModule(L);
        ASSERT_EQ("", run("tone = '" + audio_test::writeWavTone("component.wav", 0.25) + "'"));
    }
    void TearDown() override {
        // The script lets go of its component before the audio engines end, and both happen while
        // the script state is still alive.
        run("audio = nil");
        audio_test::endBoth();
        ManualTest::TearDown();
    }
};

TEST_F(ComAudioScript, PlaysItsOwnFileAndGivesEffectIdsFromOne) {
    ASSERT_EQ(run("audio = ccs.ComAudio:create():setFile(tone):setLoop(false)"), "");
    EXPECT_EQ(eval("audio:getFile() == tone and not audio:isLoop()"), "true");
    // Each effect that starts takes the next id, 1, 2, 3, whichever form is used; 0 marks a file
    // that could not be played.
    EXPECT_EQ(eval("audio:playEffect()"), "1");
    EXPECT_EQ(eval("audio:playEffect(tone)"), "2");
    EXPECT_EQ(eval("audio:playEffect(tone, true)"), "3");
    EXPECT_EQ(eval("audio:playEffect('missing.wav')"), "0");
    EXPECT_EQ(eval("audio:setEffectsVolume(0.5):getEffectsVolume()"), "0.5");
    EXPECT_EQ(eval("audio:stopAllEffects() == audio"), "true");
    // No path is given, so the music is the file set at the top of the test.
    ASSERT_EQ(run("audio:setLoop(true):playBackgroundMusic()"), "");
    EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "true");
    EXPECT_EQ(eval("audio:stopBackgroundMusic(true):isBackgroundMusicPlaying()"), "false");
    EXPECT_EQ(eval("audio:setBackgroundMusicVolume(0.25):getBackgroundMusicVolume()"), "0.25");
}

} // namespace
} // namespace manual_test
