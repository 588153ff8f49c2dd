/*
 * Forks the program with its output sent to a log file, then learns about it by polling: the
 * child's exit status through waitpid, its progress by rereading the log. The fixture gives each
 * test a temporary root folder for projects and logs, and a shared memory block name that the test
 * hands on to every host it starts. A host that is still running when its object goes out of scope
 * is killed and reaped, so a failed assertion leaves no process behind.
 */
#pragma once
// Starts the real program (build/varnokt) on small projects made on the fly,
// headless, and watches what it logs and how it exits.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/ClientSlot.h"

namespace hosttest {

// A frame limit no host reaches: one that never ends fails its test by the deadline.
constexpr int kNoFrameLimit = 1000000;

// A file that can't be opened reads as an empty string, so a log can be polled before the child
// has created it.
inline std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Makes the parent folders from the top down: for "/tmp/a/b.txt" it tries "/tmp", then "/tmp/a"
// when no further slash is found. The mkdir result is ignored because existing folders make it
// fail.
inline void writeFile(const std::string& path, const std::string& text) {
    std::string folder = path.substr(0, path.rfind('/'));
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            break;
    }
    std::ofstream(path) << text;
}

class HostProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    HostProcess(const std::vector<std::string>& args, const std::string& logPath, const std::string& block,
                int maxFrames, const Environment& environment = {})
        : _logPath(logPath) {
        _pid = fork();
        if (_pid == 0) {
            FILE* log = std::fopen(logPath.c_str(), "w");
            if (log) {
                // Both streams share one open file and so one offset; neither overwrites what the
                // other wrote.
                dup2(fileno(log), STDOUT_FILENO);
                dup2(fileno(log), STDERR_FILENO);
            }
            setenv("VARNOKT_HEADLESS", "1", 1);
            setenv("VARNOKT_CLIENT_BLOCK", block.c_str(), 1);
            setenv("VARNOKT_MAX_FRAMES", std::to_string(maxFrames).c_str(), 1);
            // Set last and with overwrite on, so a test may replace one of the three values above.
            for (const auto& variable : environment)
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
            std::string program = std::string(VARNOKT_BINARY_DIR) + "/varnokt";
            std::vector<char*> argv{program.data()};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached when execv fails. _exit skips the exit handlers and stream buffers copied
            // from the test process.
            _exit(127);
        }
    }
    ~HostProcess() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }

    // The exit code, or -1 when it did not end in time.
    int wait(int seconds = 60) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                // The child is reaped and its pid may be reused, so the destructor must not signal
                // it.
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The child is still running and _pid is kept, which lets the destructor kill it.
        return -1;
    }
    bool waitForLog(const std::string& text, int seconds = 60) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void signal(int number) { kill(_pid, number); }
    // SIGKILL can't be handled, so the program gets no chance to clean up. Waiting here means it
    // is gone on return.
    void killHard() {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
    std::string log() const { return readFile(_logPath); }

private:
    pid_t _pid = -1;
    std::string _logPath;
};

struct HostProcessTest : ::testing::Test {
    std::string root;
    std::string block;
    HostProcessTest() {
        // mkdtemp writes the final name into this array, so it can't be a string literal.
        char pattern[] = "/tmp/varnokt_host_XXXXXX";
        root = mkdtemp(pattern);
        block = "VarnoktClientNumHost" + std::to_string(getpid());
        setClientBlockName(block);
        shm_unlink(("/" + block).c_str());
    }
    ~HostProcessTest() override {
        shm_unlink(("/" + block).c_str());
        std::string command = "rm -rf '" + root + "'";
        (void)!std::system(command.c_str());
    }
    std::string project(const std::string& name) { return root + "/" + name; }
};

// Starts the run.sh scripts of the window tests: `wait_until_printed TEXT N
// LOG` returns once LOG holds N lines with TEXT, or gives up after 30 s.
inline const std::string kWaitUntilPrintedShell = R"sh(
wait_until_printed() {
    i=0
    until [ "$(grep -c -F -- "$1" "$3")" -ge "$2" ]; do
        i=$((i + 1)); [ $i -gt 600 ] && return 1
        sleep 0.05
    done
}
)sh";

// A missing part is a non-fatal failure and npos is returned, so the calling test carries on.
inline std::size_t position(const std::string& text, const std::string& part) {
    std::size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << "missing: " << part << "\n" << text;
    return at;
}

} // namespace hosttest
