// Without any sound device the engines fail every call with their error
// results and one log line. OpenAL reads its backend list once per process,
// so the check runs in a child process of this test program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "tests/support/audio_test_support.h"

using engine::experimental::AudioEngine;
using simpleaudio::SimpleAudioEngine;

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// Runs only in the child that the test below starts.
TEST(AudioWithoutDevice, DISABLED_ChildFailsEveryCallAndLogsOnce) {
    // Created before the first engine call, so the line logged by the failing start is caught too.
    audio_test::LogLines log("audio:");
    SimpleAudioEngine* simple = SimpleAudioEngine::getInstance();
    EXPECT_FALSE(AudioEngine::lazyInit());
    EXPECT_EQ(AudioEngine::play2d("any.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FALSE(AudioEngine::setMaxAudioInstance(2));
    EXPECT_EQ(simple->playEffect("any.wav"), 0u);
    simple->playBackgroundMusic("any.wav", true);
    EXPECT_FALSE(simple->isBackgroundMusicPlaying());
    EXPECT_FALSE(simple->willPlayBackgroundMusic());
    simple->preloadEffect("any.wav");
    simple->pauseBackgroundMusic();
    EXPECT_EQ(AudioEngine::getState(1), AudioEngine::AudioState::ERROR);
    AudioEngine::end();
    SimpleAudioEngine::end();
    // Fatal, since the next line reads the first entry. Many failing calls together may log only
    // one line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no sound output device"), std::string::npos) << log.lines()[0];
}

TEST(AudioWithoutDevice, EveryCallFailsWithOneLogLineInAChildProcess) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // ALSOFT_ settings of the caller could compete with the two added below, and GTEST_ ones
        // could change which tests the child runs or how.
        if (entry.rfind("ALSOFT_", 0) != 0 && entry.rfind("GTEST_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("ALSOFT_DRIVERS=no-such-backend");
    env.push_back("ALSOFT_CONF=/dev/null");
    // These pointers lead into the strings of env, so env must not change from here until execve.
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    // Has to match the name of the test above exactly. The flag after it is needed as well,
    // because GoogleTest skips DISABLED_ tests even when the filter selects them.
    char filter[] = "--gtest_filter=AudioWithoutDevice.DISABLED_ChildFailsEveryCallAndLogsOnce";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char* argv[] = {self, filter, disabled, nullptr};

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execve(self, argv, envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and 127 makes the status check below fail.
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // WNOHANG gives 0 while the child still runs, which lets the loop enforce the deadline instead
    // of blocking for good.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Collects the killed child so that it does not stay behind as a zombie.
            waitpid(child, &status, 0);
            FAIL() << "the child did not finish in time";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal has no exit status to compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
