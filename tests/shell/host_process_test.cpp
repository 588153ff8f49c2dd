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
#include <vector>

#include "shell/ClientSlot.h"

// Starts the real program (build/varnokt) on small projects made on the fly,
// headless, and watches what it logs and how it exits.
namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::string folder = path.substr(0, path.rfind('/'));
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            break;
    }
    std::ofstream(path) << text;
}

class HostProcess {
public:
    HostProcess(const std::vector<std::string>& args, const std::string& logPath, const std::string& block,
                int maxFrames)
        : _logPath(logPath) {
        _pid = fork();
        if (_pid == 0) {
            FILE* log = std::fopen(logPath.c_str(), "w");
            if (log) {
                dup2(fileno(log), STDOUT_FILENO);
                dup2(fileno(log), STDERR_FILENO);
            }
            setenv("VARNOKT_HEADLESS", "1", 1);
            setenv("VARNOKT_CLIENT_BLOCK", block.c_str(), 1);
            setenv("VARNOKT_MAX_FRAMES", std::to_string(maxFrames).c_str(), 1);
            std::string program = std::string(VARNOKT_BINARY_DIR) + "/varnokt";
            std::vector<char*> argv{program.data()};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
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
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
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

std::size_t position(const std::string& text, const std::string& part) {
    std::size_t at = text.find(part);
    EXPECT_NE(at, std::string::npos) << "missing: " << part << "\n" << text;
    return at;
}

TEST_F(HostProcessTest, StartupOrderAndSearchPathsSeenFromScripts) {
    std::string game = project("game"), save = project("save");
    writeFile(game + "/config.json", R"({"init_cfg": {"width": 800, "height": 600, "name": "Probe"}})");
    writeFile(game + "/client.lua", "release_print('client.lua of the project')\nclient_num = 3\n");
    writeFile(game + "/src/ignore_update/main.lua", "release_print('main.lua of the project')\n");
    // The writable path's own src/ is searched before the project's files.
    writeFile(save + "/src/client.lua", "release_print('client.lua of the writable path')\nclient_num = 3\n");
    writeFile(save + "/src/ignore_update/main.lua", "release_print('main.lua of the writable path')\n");

    HostProcess host({"-workdir", game, "-writable-path", save, "-write-debug-log", "run.log"},
                     root + "/host.log", block, 3);
    EXPECT_EQ(host.wait(), 0);
    std::string log = host.log();
    std::size_t dump = position(log, "Project Config:");
    position(log, "    frame size: 800 x 600");
    position(log, "    writable path: " + save + "/");
    std::size_t client = position(log, "[LUA-print] client.lua of the writable path");
    std::size_t main = position(log, "[LUA-print] main.lua of the writable path");
    EXPECT_LT(dump, client);
    EXPECT_LT(client, main);
    EXPECT_EQ(log.find("of the project"), std::string::npos);

    // The debug log holds the engine's lines and the scripts' prints as well.
    std::string debugLog = readFile(game + "/run.log");
    EXPECT_NE(debugLog.find("Project Config:"), std::string::npos) << debugLog;
    EXPECT_NE(debugLog.find("[LUA-print] main.lua of the writable path"), std::string::npos) << debugLog;
    EXPECT_EQ(peekClientCount(), 0);
}

TEST_F(HostProcessTest, CommandLineWinsOverConfigAndMainScriptResultDecidesLaunch) {
    std::string game = project("game");
    writeFile(game + "/config.json", R"({"init_cfg": {"width": 800, "height": 600}})");
    writeFile(game + "/src/ignore_update/main.lua", "release_print('main ran')\nreturn true\n");
    HostProcess host({"-workdir", game, "-resolution", "1280x720"}, root + "/host.log", block, 3);
    EXPECT_EQ(host.wait(), 1); // the chunk returned true: the launch failed after running it
    position(host.log(), "    frame size: 1280 x 720");
    position(host.log(), "[LUA-print] main ran");
}

TEST_F(HostProcessTest, ClientLimitRefusesWithNoticeAndKilledSlotIsReclaimed) {
    std::string game = project("game");
    writeFile(game + "/client.lua", "client_num = 1\nnotice_str = 'One table at a time'\n");
    writeFile(game + "/src/ignore_update/main.lua", "release_print('admitted')\n");

    HostProcess first({"-workdir", game}, root + "/first.log", block, 100000);
    ASSERT_TRUE(first.waitForLog("[LUA-print] admitted")) << first.log();
    EXPECT_EQ(peekClientCount(), 1);

    HostProcess second({"-workdir", game}, root + "/second.log", block, 100000);
    EXPECT_EQ(second.wait(), 1);
    position(second.log(), "[Notice] One table at a time");
    EXPECT_EQ(second.log().find("admitted"), std::string::npos);
    EXPECT_EQ(peekClientCount(), 1);

    // A client that dies without giving its slot back does not lock players out.
    first.killHard();
    HostProcess third({"-workdir", game}, root + "/third.log", block, 3);
    EXPECT_EQ(third.wait(), 0);
    position(third.log(), "[LUA-print] admitted");
    EXPECT_EQ(peekClientCount(), 0);
}

TEST_F(HostProcessTest, OneArgumentIsTheProjectFolder) {
    std::string game = project("game");
    writeFile(game + "/src/ignore_update/main.lua", "release_print('found by folder')\n");
    HostProcess host({game}, root + "/host.log", block, 3);
    EXPECT_EQ(host.wait(), 0);
    position(host.log(), "    project dir: " + game + "/");
    position(host.log(), "    debugger: Code IDE");
    position(host.log(), "[LUA-print] found by folder");
}

TEST_F(HostProcessTest, WithTheConsoleOpenClosingTheTerminalDoesNotEndTheGame) {
    std::string game = project("game");
    writeFile(game + "/src/ignore_update/main.lua", "release_print('running')\n");
    for (bool console : {true, false}) {
        std::vector<std::string> args{"-workdir", game};
        if (console)
            args.insert(args.end(), {"-console", "enable"});
        HostProcess host(args, root + "/host.log", block, 90);
        ASSERT_TRUE(host.waitForLog("[LUA-print] running")) << host.log();
        host.signal(SIGHUP);
        EXPECT_EQ(host.wait(), console ? 0 : 128 + SIGHUP) << (console ? "console" : "no console");
    }
}

TEST_F(HostProcessTest, DemoProjectEndsByItself) {
    setenv("VARNOKT_DEMO_SECONDS", "0.5", 1);
    HostProcess host({"-workdir", std::string(VARNOKT_SOURCE_DIR) + "/examples/demo"}, root + "/demo.log", block,
                     100000);
    EXPECT_EQ(host.wait(), 0);
    unsetenv("VARNOKT_DEMO_SECONDS");
    position(host.log(), "[LUA-print] demo: main.lua started");
    position(host.log(), "s, ending");
}

} // namespace
