/*
 * Checks how launch options become settings, without starting the program. Most tests build a
 * fresh ProjectLaunchConfig, feed it a command line or call its setters, and compare the getters,
 * which give paths both in the stored form with $(PROJDIR) and as real paths. Log output is
 * checked by registering a sink around the call of interest. Several tests reuse one config on
 * purpose, to show that a refused or incomplete value leaves the earlier setting in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "shell/ProjectLaunchConfig.h"

namespace {

// Captures the engine log while alive.
class LogCapture {
public:
    // The sink keeps a pointer to this object, so the object must stay where it is while
    // registered. The member order matters as well: lines is declared before _id and therefore
    // exists before the sink can be called.
    LogCapture() : _id(engine::addLogSink([this](const std::string& line) { lines.push_back(line); })) {}
    // Runs before the members are destroyed, so the sink is gone by the time lines is.
    ~LogCapture() { engine::removeLogSink(_id); }
    std::vector<std::string> lines;

private:
    int _id;
};

// Puts a program path in front, as in a real command line, so the options start at index 1.
std::vector<std::string> argv(std::initializer_list<const char*> options) {
    std::vector<std::string> args{"/opt/varnokt/varnokt"};
    for (const char* option : options)
        args.emplace_back(option);
    return args;
}

TEST(ProjectLaunchConfig, DefaultsAreInProjectForm) {
    // Nothing is parsed here, so these values are what the tables below expect wherever an option
    // is refused.
    ProjectLaunchConfig config;
    EXPECT_EQ(config.getScriptFile(), "$(PROJDIR)/src/main.lua");
    EXPECT_EQ(config.getProjectDir(), "");
    EXPECT_EQ(config.getWritablePath(), "");
    EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640));
    EXPECT_FLOAT_EQ(config.getFrameScale(), 1.0f);
    EXPECT_FALSE(config.isShowConsole());
    EXPECT_FALSE(config.isWriteDebugLogToFile());
    EXPECT_EQ(config.getDebuggerType(), 0);
    EXPECT_TRUE(config.isAppMenu());
    EXPECT_EQ(config.getConsolePort(), 6010);
    EXPECT_EQ(config.getUploadPort(), 6020);
    EXPECT_EQ(config.getDebugLogFilePath(), "debug.log");
}

TEST(ProjectLaunchConfig, WorkdirSetsProjectAndWritablePath) {
    ProjectLaunchConfig config;
    // One option fills two settings: the project folder gains a closing slash, and the writable
    // path becomes the project folder itself. The script and debug log paths then resolve beneath
    // it.
    config.parseCommandLine(argv({"-workdir", "/game"}));
    EXPECT_EQ(config.getProjectDir(), "/game/");
    EXPECT_EQ(config.getWritablePath(), "$(PROJDIR)/");
    EXPECT_EQ(config.getWritableRealPath(), "/game/");
    EXPECT_EQ(config.getScriptFileRealPath(), "/game/src/main.lua");
    EXPECT_EQ(config.getDebugLogFilePath(), "/game/debug.log");
}

// With the project at "/game", a path inside it is stored relative to $(PROJDIR), and a relative
// path such as "save" counts as inside too. Absolute paths elsewhere stay as given. Backslashes
// become slashes, and folders get a closing slash.
TEST(ProjectLaunchConfig, PathsAreStoredInProjectForm) {
    struct Case {
        const char* writable;
        const char* stored;
        const char* real;
    } cases[] = {
        {"/game/save", "$(PROJDIR)/save/", "/game/save/"}, {"/data", "/data/", "/data/"},
        {"save", "$(PROJDIR)/save/", "/game/save/"},       {"\\game\\win", "$(PROJDIR)/win/", "/game/win/"},
        {"/gameplay", "/gameplay/", "/gameplay/"}, // the project folder's own "/" keeps it apart
    };
    for (const Case& c : cases) {
        ProjectLaunchConfig config;
        config.setProjectDir("/game");
        config.setWritablePath(c.writable);
        EXPECT_EQ(config.getWritablePath(), c.stored) << c.writable;
        EXPECT_EQ(config.getWritableRealPath(), c.real) << c.writable;
    }
    // A relative script path is stored in the same form whether or not a project folder is known.
    for (const char* project : {"", "/game"}) {
        ProjectLaunchConfig config;
        config.setProjectDir(project);
        config.setScriptFile("src/boot.lua");
        EXPECT_EQ(config.getScriptFile(), "$(PROJDIR)/src/boot.lua") << project;
    }
}

// A size needs two positive numbers: "x720", "1280", "0x720" and "-5x720" all leave 960 x 640,
// while "800x600px" passes because the text after the second number is ignored. The console is on
// for exactly "enable", and a later different value turns it off again. An unhandled debugger name
// such as "ldt" is different: it keeps the earlier choice, here 3.
TEST(ProjectLaunchConfig, OptionValuesTable) {
    struct Case {
        std::vector<std::string> args;
        float width, height, scale;
        bool console;
        int debugger;
    } cases[] = {
        {argv({"-resolution", "1280x720"}), 1280, 720, 1, false, 0},
        {argv({"-resolution", "x720"}), 960, 640, 1, false, 0},
        {argv({"-resolution", "1280"}), 960, 640, 1, false, 0},
        {argv({"-resolution", "0x720"}), 960, 640, 1, false, 0},
        {argv({"-resolution", "-5x720"}), 960, 640, 1, false, 0},
        {argv({"-resolution", "800x600px"}), 800, 600, 1, false, 0},
        {argv({"-portrait"}), 640, 960, 1, false, 0},
        {argv({"-portrait", "-landscape"}), 960, 640, 1, false, 0},
        {argv({"-scale", "0.5"}), 960, 640, 0.5f, false, 0},
        {argv({"-scale", "abc"}), 960, 640, 1, false, 0},
        {argv({"-scale", "-2"}), 960, 640, 1, false, 0},
        {argv({"-console", "enable"}), 960, 640, 1, true, 0},
        {argv({"-console", "enable", "-console", "yes"}), 960, 640, 1, false, 0},
        {argv({"-console", "ENABLE"}), 960, 640, 1, false, 0},
        {argv({"-debugger", "codeide"}), 960, 640, 1, false, 2},
        {argv({"-debugger", "studio"}), 960, 640, 1, false, 3},
        {argv({"-debugger", "studio", "-debugger", "ldt"}), 960, 640, 1, false, 3},
        {argv({"-Console", "enable"}), 960, 640, 1, false, 0}, // case-sensitive
        {argv({"-resolution"}), 960, 640, 1, false, 0},        // value missing
    };
    for (const Case& c : cases) {
        ProjectLaunchConfig config;
        config.parseCommandLine(c.args);
        // Index 0 is the program path, so the label joins the first option and the last argument,
        // for example "-resolution 1280x720".
        std::string label = c.args.size() > 1 ? c.args[1] + " " + c.args.back() : "";
        EXPECT_EQ(config.getFrameSize(), engine::Size(c.width, c.height)) << label;
        EXPECT_FLOAT_EQ(config.getFrameScale(), c.scale) << label;
        EXPECT_EQ(config.isShowConsole(), c.console) << label;
        EXPECT_EQ(config.getDebuggerType(), c.debugger) << label;
    }
}

TEST(ProjectLaunchConfig, PositionSwitchesAndSearchPaths) {
    ProjectLaunchConfig config;
    config.parseCommandLine(argv({"-position", "10,-20", "-app-menu", "-resize-window", "-retina-display", "-listen",
                                  "127.0.0.1", "-search-path", "a;b;"}));
    EXPECT_EQ(config.getWindowOffset(), engine::Vec2(10, -20));
    EXPECT_TRUE(config.isResizeWindow());
    EXPECT_TRUE(config.isRetinaDisplay());
    EXPECT_EQ(config.getListenAddress(), "127.0.0.1");
    EXPECT_EQ(config.getSearchPath(), (std::vector<std::string>{"a", "b"}));

    // Parsing again on the same config: an offset without its x value is refused and 10,-20 stays,
    // while the search path list is replaced, not extended. An empty part between two separators
    // is kept as an entry, though the closing ";" of "a;b;" above added none.
    config.parseCommandLine(argv({"-position", ",5", "-search-path", "a;;b"}));
    EXPECT_EQ(config.getWindowOffset(), engine::Vec2(10, -20));
    EXPECT_EQ(config.getSearchPath(), (std::vector<std::string>{"a", "", "b"}));

    // A trailing option without its value ends the parse and changes nothing.
    config.parseCommandLine(argv({"-listen"}));
    // This needs a command line of its own, because an option lacks its value just when it comes
    // last. The three entries from the parse before must survive.
    config.parseCommandLine(argv({"-search-path"}));
    EXPECT_EQ(config.getListenAddress(), "127.0.0.1");
    EXPECT_EQ(config.getSearchPath().size(), 3u);
}

TEST(ProjectLaunchConfig, PortLogsTodoAndConsumesNoValue) {
    LogCapture log;
    ProjectLaunchConfig config;
    // Since -port takes no value, "8080" is read as an argument of its own and passed over, and
    // -listen after it still works. Exactly one line may be logged.
    config.parseCommandLine(argv({"-port", "8080", "-listen", "here"}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "TODO:");
    EXPECT_EQ(config.getListenAddress(), "here");
}

TEST(ProjectLaunchConfig, MakeLandscapeAndPortrait) {
    ProjectLaunchConfig config;
    config.setFrameSize(engine::Size(640, 960));
    config.makeLandscape();
    EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640));
    // A second call must not swap back: the sides are exchanged when the width is not already the
    // larger one.
    config.makeLandscape();
    EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640));
    config.makePortrait();
    EXPECT_EQ(config.getFrameSize(), engine::Size(640, 960));
    config.makePortrait();
    EXPECT_EQ(config.getFrameSize(), engine::Size(640, 960));
    // A size with a zero side is refused as a whole, so the 640 x 960 from before stays.
    config.setFrameSize(engine::Size(0, 100));
    EXPECT_EQ(config.getFrameSize(), engine::Size(640, 960));
    config.setFrameSize(engine::Size(500, 500));
    config.makeLandscape(); // equal sides swap; the result looks the same
    EXPECT_EQ(config.getFrameSize(), engine::Size(500, 500));
}

// An unset writable path prints as "-", and with the debug log off its brackets are empty although
// the path getter has a default. A relative log name is shown under the project folder, "run.log"
// as "/game/run.log", while "/tmp/abs.log" stays as it is. Each search path gets an indented line
// of its own.
TEST(ProjectLaunchConfig, DumpLines) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected;
    } cases[] = {
        {argv({}),
         {"Project Config:", "    project dir: ", "    writable path: -", "    script file: $(PROJDIR)/src/main.lua",
          "    frame size: 960 x 640", "    frame scale: 1.00", "    show console: NO", "    write debug log: NO ()",
          "    listen: ", "    debugger: none", "    add searching path:", "\n\n"}},
        {argv({"-workdir", "/game", "-write-debug-log", "run.log", "-console", "enable", "-resolution", "1280x720",
               "-scale", "1.5", "-debugger", "codeide", "-listen", "0.0.0.0", "-search-path", "x;y"}),
         {"Project Config:", "    project dir: /game/", "    writable path: $(PROJDIR)/",
          "    script file: $(PROJDIR)/src/main.lua", "    frame size: 1280 x 720", "    frame scale: 1.50",
          "    show console: YES", "    write debug log: /game/run.log (/game/run.log)", "    listen: 0.0.0.0",
          "    debugger: Code IDE", "    add searching path:", "        x", "        y", "\n\n"}},
        {argv({"-debugger", "studio", "-write-debug-log", "/tmp/abs.log"}),
         {"Project Config:", "    project dir: ", "    writable path: -", "    script file: $(PROJDIR)/src/main.lua",
          "    frame size: 960 x 640", "    frame scale: 1.00", "    show console: NO",
          "    write debug log: /tmp/abs.log (/tmp/abs.log)", "    listen: ", "    debugger: Studio",
          "    add searching path:", "\n\n"}},
    };
    for (const Case& c : cases) {
        ProjectLaunchConfig config;
        config.parseCommandLine(c.args);
        // Created after the parse so that it holds the dump's lines alone.
        LogCapture log;
        config.dump();
        // Compares the whole list, so an extra, missing or reordered line fails as well.
        EXPECT_EQ(log.lines, c.expected);
    }
    ProjectLaunchConfig ldt;
    // Set directly, since "-debugger ldt" does not select this type in the options table.
    ldt.setDebuggerType(1);
    LogCapture log;
    ldt.dump();
    // Counting from 0 at "Project Config:", the debugger line has index 9, right after "listen".
    EXPECT_EQ(log.lines[9], "    debugger: Eclipse LDT");
}

} // namespace

namespace {

TEST(ProjectLaunchConfig, RelativeProjectFolderIsTakenUnderTheStartFolder) {
    ProjectLaunchConfig config;
    // Set before parsing, so that the folder is known when -workdir is handled. "./games/demo"
    // then loses its "./" and is joined to "/home/player".
    config.setStartFolder("/home/player");
    config.parseCommandLine({"varnokt", "-workdir", "./games/demo"});
    EXPECT_EQ(config.getProjectDir(), "/home/player/games/demo/");
    EXPECT_EQ(config.getWritablePath(), "$(PROJDIR)/");
    EXPECT_EQ(config.getWritableRealPath(), "/home/player/games/demo/");
    // An absolute folder ignores the start folder.
    config.setProjectDir("/abs");
    EXPECT_EQ(config.getProjectDir(), "/abs/");
}

} // namespace
