/*
 * Runs the program end to end and judges it by exit code, log text and the shared client count.
 * The usual path is to write a small project into the fixture's root, start a host on it with a
 * frame limit, wait for its end and then search the log. Tests that need a live program give it a
 * larger limit and wait for a line printed by main.lua before they act on it. The standard output
 * test goes through a shell instead, because HostProcess merges the two output streams.
 */
#include "host_process.h"

namespace {

using hosttest::HostProcess;
using hosttest::HostProcessTest;
using hosttest::position;
using hosttest::readFile;
using hosttest::writeFile;

TEST_F(HostProcessTest, StartupOrderAndSearchPathsSeenFromScripts) {
    std::string game = project("game"), save = project("save");
    writeFile(game + "/config.json", R"({"init_cfg": {"width": 800, "height": 600, "name": "Probe"}})");
    writeFile(game + "/client.lua", "release_print('client.lua of the project')\nclient_num = 3\n");
    writeFile(game + "/src/ignore_update/main.lua", "release_print('main.lua of the project')\n");
    // The writable path's own src/ is searched before the project's files.
    writeFile(save + "/src/client.lua", "release_print('client.lua of the writable path')\nclient_num = 3\n");
    writeFile(save + "/src/ignore_update/main.lua", "release_print('main.lua of the writable path')\n");

    // The log name is relative and the file is read back below from the project folder.
    HostProcess host({"-workdir", game, "-writable-path", save, "-write-debug-log", "run.log"}, root + "/host.log",
                     block, 3);
    EXPECT_EQ(host.wait(), 0);
    std::string log = host.log();
    std::size_t dump = position(log, "Project Config:");
    position(log, "    frame size: 800 x 600");
    position(log, "    writable path: " + save + "/");
    std::size_t client = position(log, "[LUA-print] client.lua of the writable path");
    std::size_t main = position(log, "[LUA-print] main.lua of the writable path");
    EXPECT_LT(dump, client);
    EXPECT_LT(client, main);
    // The two sets of scripts print different endings, so this shows that the project's copies did
    // not run in addition to the others.
    EXPECT_EQ(log.find("of the project"), std::string::npos);

    // The debug log holds the engine's lines and the scripts' prints as well.
    std::string debugLog = readFile(game + "/run.log");
    EXPECT_NE(debugLog.find("Project Config:"), std::string::npos) << debugLog;
    EXPECT_NE(debugLog.find("[LUA-print] main.lua of the writable path"), std::string::npos) << debugLog;
    // The host has ended normally by now, and its slot is free again.
    EXPECT_EQ(peekClientCount(), 0);
}

TEST_F(HostProcessTest, CommandLineWinsOverConfigAndMainScriptResultDecidesLaunch) {
    std::string game = project("game");
    writeFile(game + "/config.json", R"({"init_cfg": {"width": 800, "height": 600}})");
    writeFile(game + "/src/ignore_update/main.lua", "release_print('main ran')\nreturn true\n");
    // The config file asks for 800 x 600, so the logged 1280 x 720 can come from the option alone.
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
    // The second client may start once this line shows that the first was admitted; started
    // earlier, it could take the single slot itself.
    ASSERT_TRUE(first.waitForLog("[LUA-print] admitted")) << first.log();
    EXPECT_EQ(peekClientCount(), 1);

    HostProcess second({"-workdir", game}, root + "/second.log", block, 100000);
    EXPECT_EQ(second.wait(), 1);
    position(second.log(), "[Notice] One table at a time");
    EXPECT_EQ(second.log().find("admitted"), std::string::npos);
    // The refused client neither kept a slot nor freed the one the first still holds.
    EXPECT_EQ(peekClientCount(), 1);

    // A client that dies without giving its slot back does not lock players out.
    first.killHard();
    // The limit is still one, so this client would be refused if the killed one still counted.
    HostProcess third({"-workdir", game}, root + "/third.log", block, 3);
    EXPECT_EQ(third.wait(), 0);
    position(third.log(), "[LUA-print] admitted");
    EXPECT_EQ(peekClientCount(), 0);
}

// A lone argument stands in for -workdir, and the dump shows that it selects the Code IDE debugger
// too.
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
        // The limit of 90 frames lets the run that survives the signal end by itself with code 0.
        HostProcess host(args, root + "/host.log", block, 90);
        ASSERT_TRUE(host.waitForLog("[LUA-print] running")) << host.log();
        host.signal(SIGHUP);
        // Without the console the signal ends the process, which wait() reports as 128 + 1 = 129
        // on Linux.
        EXPECT_EQ(host.wait(), console ? 0 : 128 + SIGHUP) << (console ? "console" : "no console");
    }
}

TEST_F(HostProcessTest, DemoProjectEndsByItself) {
    // Set in the test process because the child inherits its environment at fork. Both variables
    // are removed again after the run so that hosts started later don't see them.
    setenv("VARNOKT_DEMO_SECONDS", "0.5", 1);
    // Under the address sanitizer Mesa's software rasteriser keeps two small
    // blocks of its own past exit; the leak report still goes to the log,
    // but the status this test checks stays the program's own.
    setenv("LSAN_OPTIONS", "exitcode=0", 1);
    // The demo should end long before this many frames; the "ending" line checked below shows that
    // it stopped by its own decision.
    HostProcess host({"-workdir", std::string(VARNOKT_SOURCE_DIR) + "/examples/demo"}, root + "/demo.log", block,
                     100000);
    EXPECT_EQ(host.wait(), 0);
    unsetenv("LSAN_OPTIONS");
    unsetenv("VARNOKT_DEMO_SECONDS");
    position(host.log(), "[LUA-print] demo: main.lua started");
    position(host.log(), "s, ending");
}

TEST_F(HostProcessTest, StandardOutputStaysEmptyWhateverLibrariesPrint) {
    // The physics library announces itself on standard output at first use;
    // scripts write through release_print; both must end up on standard error.
    std::string game = project("game");
    // Creating a scene with physics and a body in it makes the program really use the physics
    // library, without which the empty output would prove little.
    writeFile(game + "/src/ignore_update/main.lua", R"(
        local scene = cc.Scene:createWithPhysics()
        local node = cc.Node:create()
        node:setPhysicsBody(cc.PhysicsBody:createBox({width = 10, height = 10}))
        scene:addChild(node)
        cc.Director:getInstance():runWithScene(scene)
        release_print('physics started')
    )");
    const std::string out = root + "/stdout.txt", err = root + "/stderr.txt";
    // The shell sends each stream to its own file, and the variables before the program name apply
    // to this one command.
    const std::string command = "VARNOKT_HEADLESS=1 VARNOKT_MAX_FRAMES=3 VARNOKT_CLIENT_BLOCK=" + block + " " +
                                VARNOKT_BINARY_DIR + "/varnokt -workdir " + game + " > " + out + " 2> " + err;
    // system() returns a wait status, where 0 means that the command exited normally with code 0.
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(err);
    EXPECT_EQ(readFile(out), "");
    position(readFile(err), "[LUA-print] physics started");
}

} // namespace
