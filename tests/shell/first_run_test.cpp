// What a new game developer meets first, seen from outside the real program:
// script errors are written, starts that cannot go on end with status 2,
// --help lists the options, a broken config.json and a missing image are
// named, and a few engine calls behave from the very first script.
#include "host_process.h"

namespace {

using hosttest::HostProcess;
using hosttest::HostProcessTest;
using hosttest::position;
using hosttest::writeFile;

// Counts matches that do not overlap, as each search resumes behind the last hit: "aa" is found
// once in "aaa". The part must not be empty, or the search would stay at the same place and never
// end.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Each case runs the real host on a script that fails at load or at run time, and neither kind of
// failure may change the exit status. The log must hold one error entry per case, with the
// script's name and line in it.
TEST_F(HostProcessTest, ScriptErrorsWithoutAHandlerAreWrittenOnceWithFileAndLine) {
    struct Case {
        const char* name;
        const char* main;
        std::vector<const char*> expected;
    } cases[] = {
        {"runtime error",
         "release_print('before')\nlocal x = nil; x.f = 1\n",
         {"main.lua:2: attempt to index local 'x' (a nil value)", "stack traceback:"}},
        {"syntax error", "local = 1\n", {"main.lua:1:"}},
        {"module with a syntax error",
         "require 'game.syntax'\n",
         {"error loading module 'game.syntax' from file", "syntax.lua:1:"}},
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the case's index, giving game_0, game_1 and
        // game_2. This needs c to be a reference into the array; the address of a copy would give
        // no index.
        std::string game = project(std::string("game_") + std::to_string(&c - cases));
        writeFile(game + "/src/ignore_update/main.lua", c.main);
        // Written for every case, though only the third one requires it.
        writeFile(game + "/src/game/syntax.lua", "local = 1\n");
        HostProcess host({"-workdir", game}, root + "/host.log", block, 3);
        EXPECT_EQ(host.wait(), 0) << c.name; // the game goes on
        std::string log = host.log();
        EXPECT_EQ(occurrences(log, "[LUA ERROR]"), 1u) << c.name << "\n" << log;
        for (const char* part : c.expected)
            EXPECT_NE(log.find(part), std::string::npos) << c.name << ": missing " << part << "\n" << log;
        // Lua's require words a missing module this way. A module that exists but does not parse
        // must be reported as a syntax error and not as missing.
        EXPECT_EQ(log.find("not found:"), std::string::npos) << c.name << "\n" << log;
    }
}

// The scheduled function prints its number before it fails, so every call leaves a tick line to
// compare the errors with. An interval of 0 asks for a call in each frame.
TEST_F(HostProcessTest, AFailingScheduledFunctionIsWrittenEachCallAndTheGameGoesOn) {
    std::string game = project("game");
    writeFile(game + "/src/ignore_update/main.lua", R"(
        local calls = 0
        cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
            calls = calls + 1
            release_print('tick ' .. calls)
            error('tick failed')
        end, 0, false)
    )");
    HostProcess host({"-workdir", game}, root + "/host.log", block, 6);
    EXPECT_EQ(host.wait(), 0);
    std::string log = host.log();
    // The prefix keeps the error text "tick failed" out of this count.
    std::size_t ticks = occurrences(log, "[LUA-print] tick ");
    // Only a lower bound, so the test does not depend on how many of the frames reach the
    // scheduler. The exact demand is the equality below: one error for each tick.
    EXPECT_GE(ticks, 3u) << log;
    EXPECT_EQ(occurrences(log, "[LUA ERROR]"), ticks) << log;
    EXPECT_EQ(occurrences(log, "main.lua:6: tick failed"), ticks) << log;
}

TEST_F(HostProcessTest, TheGamesOwnHandlerDecidesWhatIsShown) {
    std::string game = project("game");
    // The handler is looked up at each call: main.lua's own chunk runs before
    // it exists, the scheduled function after.
    writeFile(game + "/src/ignore_update/main.lua", R"(
        function __G__ERROR_TRACKBACK__(message) release_print('handled: ' .. tostring(message)) end
        cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()
            local x = nil
            x.f = 1
        end, 0, false)
    )");
    HostProcess host({"-workdir", game}, root + "/host.log", block, 3);
    EXPECT_EQ(host.wait(), 0);
    std::string log = host.log();
    position(log, "[LUA-print] handled: ");
    position(log, "main.lua:5: attempt to index local 'x' (a nil value)");
    EXPECT_EQ(log.find("[LUA ERROR]"), std::string::npos) << log;
}

TEST_F(HostProcessTest, StartsThatCannotGoOnEndWithStatusTwo) {
    std::string empty = project("empty");
    // The configuration and client.lua are both there, so the main script is what stops this
    // start.
    writeFile(empty + "/config.json", R"({"init_cfg": {"name": "Nothing here"}})");
    writeFile(empty + "/client.lua", "client_num = 5\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-workdir", root + "/no/such/folder"}, "cannot enter the project folder " + root + "/no/such/folder/"},
        {{"-workdir", empty}, "src/ignore_update/main.lua (or .luac) is neither in " + empty + "/"},
    };
    for (const Case& c : cases) {
        // Without a frame limit the process can end in time only because the start itself failed.
        HostProcess host(c.args, root + "/host.log", block, hosttest::kNoFrameLimit);
        EXPECT_EQ(host.wait(10), 2) << c.message;
        std::string log = host.log();
        EXPECT_EQ(occurrences(log, "cannot start: "), 1u) << log;
        position(log, c.message);
        position(log, "--help");
    }
    EXPECT_LE(peekClientCount(), 0); // no slot taken (no block at all, or an empty one)
}

TEST_F(HostProcessTest, HelpListsTheOptionsOnePerLineAndExits) {
    for (const char* flag : {"--help", "-h"}) {
        // The folder does not exist and would end a normal start with status 2, so status 0 shows
        // that help is answered before the folder is entered.
        HostProcess host({flag, "-workdir", root + "/no/such/folder"}, root + "/host.log", block,
                         hosttest::kNoFrameLimit);
        EXPECT_EQ(host.wait(10), 0) << flag;
        std::string log = host.log();
        // The line break and two spaces tie each match to the start of a line, and the space at
        // the end keeps a longer option name from matching.
        for (const char* option :
             {"\n  -workdir DIR ", "\n  -writable-path DIR ", "\n  -resolution WxH ", "\n  -landscape ",
              "\n  -portrait ", "\n  -console enable ", "\n  -write-debug-log FILE ", "\n  -h, --help "})
            EXPECT_EQ(occurrences(log, option), 1u) << flag << ": " << option << "\n" << log;
        EXPECT_EQ(log.find("Project Config:"), std::string::npos) << log;
    }
}

TEST_F(HostProcessTest, ABrokenConfigIsReportedOnceWithItsByteOffset) {
    std::string game = project("game");
    // The second comma stands at byte 27.
    writeFile(game + "/config.json", R"({"init_cfg": {"width": 800,,}})");
    writeFile(game + "/src/ignore_update/main.lua", "release_print('started')\n");
    HostProcess host({"-workdir", game}, root + "/host.log", block, 3);
    // A configuration that cannot be parsed is reported, yet the run still ends normally.
    EXPECT_EQ(host.wait(), 0);
    std::string log = host.log();
    EXPECT_EQ(occurrences(log, "read json file "), 1u) << log;
    position(log, "config.json failed because of ");
    position(log, "(at byte offset 27)");
}

TEST_F(HostProcessTest, AMissingImageIsNamedInTheLog) {
    std::string game = project("game");
    // Passing the result through tostring makes a nil sprite visible in the log instead of raising
    // an error.
    writeFile(game + "/src/ignore_update/main.lua", R"(
        local sprite = cc.Sprite:create('cards/ace_of_spdaes.png')
        release_print('sprite: ' .. tostring(sprite))
    )");
    HostProcess host({"-workdir", game}, root + "/host.log", block, 3);
    EXPECT_EQ(host.wait(), 0);
    std::string log = host.log();
    position(log, "cannot read 'cards/ace_of_spdaes.png': no such file");
    position(log, "[LUA-print] sprite: nil");
}

TEST_F(HostProcessTest, EngineCallsBehaveFromTheFirstScript) {
    std::string game = project("game");
    writeFile(game + "/src/ignore_update/main.lua", R"(
        local director = cc.Director:getInstance()
        release_print('dispatcher: ' .. tolua.type(director:getEventDispatcher()))
        release_print('language: ' .. cc.Application:getInstance():getCurrentLanguageCode())

        -- Half of three 1-second loops in one update: 1.5 loops of 30.
        local node = cc.Node:create()
        local loops = cc.Repeat:create(cc.MoveBy:create(1, {x = 30, y = 0}), 3)
        loops:startWithTarget(node)
        loops:update(0.5)
        release_print('repeat x: ' .. node:getPositionX())

        local db = require('lsqlite3').open_memory()
        db:exec('CREATE TABLE t(x UNIQUE); INSERT INTO t VALUES (1)')
        for _, sql in ipairs({'INSERT INTO t VALUES (1) RETURNING *', 'SELECT abs(-9223372036854775807 - 1)'}) do
            local ok, message = pcall(function() for row in db:nrows(sql) do end end)
            release_print('nrows: ' .. tostring(ok) .. ' ' .. tostring(message))
        end
        db:close() -- the state outlives the loop: nothing else would close it before exit
    )");
    // For the message language LC_ALL goes before LC_MESSAGES and that before LANG, and an empty
    // value counts as unset. Clearing the first two lets LANG decide, whatever the machine running
    // the test has set.
    HostProcess host({"-workdir", game}, root + "/host.log", block, 3,
                     {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "C.UTF-8"}});
    EXPECT_EQ(host.wait(), 0);
    std::string log = host.log();
    position(log, "[LUA-print] dispatcher: cc.EventDispatcher");
    position(log, "[LUA-print] language: en");
    // The first loop ends at 30 and half of the second adds 15, as MoveBy moves relative to where
    // the node stands.
    position(log, "[LUA-print] repeat x: 45");
    // SQLite's own texts, as Python's sqlite3 module reports them too.
    position(log, "[LUA-print] nrows: false UNIQUE constraint failed: t.x");
    // The smallest 64-bit integer has no positive counterpart, so abs fails while the row is being
    // computed. The script writes it as a subtraction because SQLite would read the plain
    // literal's digits as a floating-point number.
    position(log, "[LUA-print] nrows: false integer overflow");
}

} // namespace
