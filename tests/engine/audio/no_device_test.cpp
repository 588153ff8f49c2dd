// Without any sound device the engines fail every call with their error
// results and one log line. OpenAL reads its backend list once per process,
// so the checks run in a child: this test program started again with
// kChildVariable set, which runs them before any test and exits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "tests/support/audio_test_support.h"

using engine::experimental::AudioEngine;
using simpleaudio::SimpleAudioEngine;

extern char** environ;

namespace {

const char kChildVariable[] = "VARNOKT_AUDIO_NO_DEVICE_CHILD";

// The child's checks; each failure is one line on standard error, and the
// exit status counts them.
int checkWithoutDevice() {
    int failures = 0;
    auto expect = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&lines](const std::string& line) {
        if (line.find("audio:") != std::string::npos)
            lines.push_back(line);
    });
    SimpleAudioEngine* simple = SimpleAudioEngine::getInstance();
    expect(!AudioEngine::lazyInit(), "lazyInit gives false");
    expect(AudioEngine::play2d("any.wav") == AudioEngine::INVALID_AUDIO_ID, "play2d gives -1");
    expect(!AudioEngine::setMaxAudioInstance(2), "setMaxAudioInstance gives false");
    expect(AudioEngine::getState(1) == AudioEngine::AudioState::ERROR, "getState gives ERROR");
    expect(simple->playEffect("any.wav") == 0u, "playEffect gives 0");
    simple->playBackgroundMusic("any.wav", true);
    expect(!simple->isBackgroundMusicPlaying(), "no music plays");
    expect(!simple->willPlayBackgroundMusic(), "willPlayMusic gives false");
    simple->preloadEffect("any.wav");
    simple->pauseBackgroundMusic();
    AudioEngine::end();
    SimpleAudioEngine::end();
    engine::removeLogSink(sink);
    expect(lines.size() == 1, "exactly one log line");
    expect(!lines.empty() && lines[0].find("no sound output device") != std::string::npos,
           "the line says there is no sound device");
    return failures;
}

// In the child, before main: run the checks and leave.
const bool g_childRan = std::getenv(kChildVariable) ? (std::exit(checkWithoutDevice()), true) : false;

TEST(AudioWithoutDevice, EveryCallFailsWithOneLogLineInAChildProcess) {
    ASSERT_FALSE(g_childRan);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("ALSOFT_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("ALSOFT_DRIVERS=no-such-backend");
    env.push_back("ALSOFT_CONF=/dev/null");
    env.push_back(std::string(kChildVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    const std::string report = audio_test::scratchDir() + "/no_device_child.txt";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        execve(self, argv, envp.data());
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the child did not finish in time";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::stringstream output;
    output << std::ifstream(report).rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << output.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << output.str();
}

} // namespace
