/*
 * Feeds JSON to StartupConfig, as text through applyText or from disk through readConfig, and
 * compares its getters with the defaults or the given values. Each test builds its own config, so
 * no setting carries over. Where logging matters, a StartupLogCapture is built before the call
 * under test, because it gathers lines only while it lives.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "shell/StartupConfig.h"

namespace {

// The sink holds this object's address, so a capture must stay where it was built. lines is
// declared before id so that it exists when the sink is registered, and the destructor body
// removes the sink before lines is destroyed.
struct StartupLogCapture {
    StartupLogCapture() : id(engine::addLogSink([this](const std::string& line) { lines.push_back(line); })) {}
    ~StartupLogCapture() { engine::removeLogSink(id); }
    std::vector<std::string> lines;
    int id;
};

TEST(StartupConfig, Defaults) {
    StartupConfig config;
    EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640));
    EXPECT_EQ(config.getName(), "simulator");
    EXPECT_EQ(config.getEntry(), "");
    EXPECT_TRUE(config.isLandscape());
    EXPECT_FALSE(config.isShowConsole());
    EXPECT_EQ(config.getConsolePort(), 6010);
    EXPECT_EQ(config.getUploadPort(), 6020);
    EXPECT_EQ(config.getDebugPort(), 1024);
}

TEST(StartupConfig, ReadsEveryKey) {
    StartupConfig config;
    // The size is given as 640 x 960 with isLandscape false, yet reads back as 960 x 640: the flag
    // does not turn it. The unknown key "other" must not disturb the rest.
    config.applyText(R"({"init_cfg": {"width": 640, "height": 960, "name": "Tables", "isLandscape": false,
        "entry": "src/boot.lua", "consolePort": 7000, "debugPort": 7001, "uploadPort": 7002,
        "isWindowTop": true, "showConsole": true},
        "simulator_screen_size": [{"title": "iPhone", "width": 640, "height": 960},
                                  {"title": "Pad", "width": 1024, "height": 768}],
        "other": 1})",
                     "config.json");
    EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640)); // larger side first
    EXPECT_EQ(config.getName(), "Tables");
    EXPECT_FALSE(config.isLandscape());
    EXPECT_EQ(config.getEntry(), "src/boot.lua");
    EXPECT_EQ(config.getConsolePort(), 7000);
    EXPECT_EQ(config.getDebugPort(), 7001);
    EXPECT_EQ(config.getUploadPort(), 7002);
    EXPECT_TRUE(config.isWindowTop());
    EXPECT_TRUE(config.isShowConsole());
    ASSERT_EQ(config.getScreenPresets().size(), 2u);
    EXPECT_EQ(config.getScreenPresets()[1].title, "Pad");
    EXPECT_EQ(config.getScreenPresets()[1].width, 1024);
    EXPECT_EQ(config.getScreenPresets()[1].height, 768);
}

// Each text must leave the defaults untouched; `logged` tells whether a
// line explains why.
TEST(StartupConfig, WrongKindsAndBrokenFilesChangeNothing) {
    // A width without a height is the one silent case, as the size needs both. Wrong kinds, a
    // negative or fractional width, one too big for a 32-bit int and port 0 must each be logged.
    struct Case {
        const char* text;
        bool logged;
    } cases[] = {
        {R"({"init_cfg": {"width": 1280}})", false},
        {R"({"init_cfg": {"width": 1280, "height": "720"}})", true},
        {R"({"init_cfg": {"width": -1280, "height": 720}})", true},
        {R"({"init_cfg": {"width": 1280.5, "height": 720}})", true},
        {R"({"init_cfg": {"width": 99999999999, "height": 720}})", true},
        {R"({"init_cfg": {"name": 42, "entry": ["x"], "isLandscape": "no", "showConsole": 1}})", true},
        {R"({"init_cfg": {"consolePort": 0, "uploadPort": "6030", "debugPort": null}})", true},
        {R"({"init_cfg": [1, 2]})", true},
        {R"({"simulator_screen_size": {"title": "x"}})", true},
        {R"({"simulator_screen_size": [7, {"title": 1, "width": 2, "height": 3}, {"title": "a", "width": 2}]})", true},
        {R"([1, 2, 3])", true},
        {R"({"init_cfg": {"width": 640, "height": 960)", true},
        {"not json at all", true},
    };
    for (const Case& c : cases) {
        StartupConfig config;
        // Made anew for each case, so a line logged by an earlier text can't satisfy a later one.
        StartupLogCapture log;
        config.applyText(c.text, "case.json");
        EXPECT_EQ(config.getFrameSize(), engine::Size(960, 640)) << c.text;
        EXPECT_EQ(config.getName(), "simulator") << c.text;
        EXPECT_EQ(config.getEntry(), "") << c.text;
        EXPECT_TRUE(config.isLandscape()) << c.text;
        EXPECT_FALSE(config.isShowConsole()) << c.text;
        EXPECT_EQ(config.getConsolePort(), 6010) << c.text;
        EXPECT_EQ(config.getUploadPort(), 6020) << c.text;
        EXPECT_EQ(config.getDebugPort(), 1024) << c.text;
        EXPECT_TRUE(config.getScreenPresets().empty()) << c.text;
        EXPECT_EQ(!log.lines.empty(), c.logged) << c.text;
    }
}

TEST(StartupConfig, BrokenJsonLogsTheFailureLine) {
    StartupConfig config;
    StartupLogCapture log;
    config.applyText("{\"init_cfg\": ", "/p/config.json");
    // Stops the test here if nothing was logged, since lines[0] below would read past an empty
    // vector.
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // parser's own reason open.
    EXPECT_EQ(log.lines[0].rfind("read json file /p/config.json failed because of ", 0), 0u) << log.lines[0];
}

TEST(StartupConfig, ReadingAFileTwiceDoublesOnlyThePresets) {
    std::string path = testing::TempDir() + "startup_config_" + std::to_string(getpid()) + ".json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // readConfig opens it.
    std::ofstream(path) << R"({"init_cfg": {"name": "Twice", "width": 800, "height": 600},
        "simulator_screen_size": [{"title": "A", "width": 1, "height": 2}]})";
    StartupConfig config;
    config.readConfig(path);
    config.readConfig(path);
    EXPECT_EQ(config.getName(), "Twice");
    EXPECT_EQ(config.getFrameSize(), engine::Size(800, 600));
    // Name and size are overwritten by the second read, but presets are appended: 1 + 1 = 2.
    EXPECT_EQ(config.getScreenPresets().size(), 2u);
    std::remove(path.c_str());

    StartupLogCapture log;
    config.readConfig(path + ".missing"); // missing: silent, nothing changes
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(config.getName(), "Twice");
}

} // namespace
