// What log lines make of outside text: NULs are shown as \0 instead of ending
// the line, and long texts are cut with a marker saying how much went.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/extension/AssetsSearchPaths.h"
#include "engine/platform/FileUtils.h"

namespace {

struct LogTextTest : ::testing::Test {
    std::vector<std::string> logged;
    int sink = 0;
    void SetUp() override {
        sink = engine::addLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override { engine::removeLogSink(sink); }
};

TEST_F(LogTextTest, LinesShowNulsAndCutLongTextsWithAMarker) {
    const std::string limit(engine::kLogLineLimit, 'x');
    const struct {
        const char* name;
        std::string line;
        std::string shown;
    } cases[] = {
        {"plain", "plain words", "plain words"},
        {"NULs", std::string("a\0b\0", 4), "a\\0b\\0"},
        {"at the limit", limit, limit},
        {"10 MB", std::string(10'000'000, 'x'),
         limit + "... [" + std::to_string(10'000'000 - engine::kLogLineLimit) + " bytes cut]"},
        // A cut does not split a character: the two bytes of "é" go together.
        {"UTF-8", limit.substr(1) + "\xc3\xa9" + "tail", limit.substr(1) + "... [6 bytes cut]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        engine::logLine(c.line);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(logged[0] == c.shown) << logged[0].substr(0, 200);
    }
    EXPECT_EQ(engine::logText(std::string("p\0q", 3)), "p\\0q");
    EXPECT_EQ(engine::logText("abcdef", 4), "abcd... [2 bytes cut]");
}

// A search path with a NUL in the record of installed updates: the line that
// refuses the record shows it whole.
TEST_F(LogTextTest, ARecordedPathWithANulIsLoggedWhole) {
    char pattern[] = "/tmp/varnokt-logtext-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern)) + "/";
    auto* files = engine::FileUtils::getInstance();
    const std::string savedWritable = files->getWritablePath();
    const std::vector<std::string> savedPaths = files->getSearchPaths();
    files->setWritablePath(folder);
    std::ofstream(folder + engine::extension::kSavedSearchPathsFile)
        << R"({"storages": [{"storage": ")" << folder << R"(", "searchPaths": ["res\u0000/../../elsewhere/"]}]})";
    engine::extension::applySavedSearchPaths();
    files->setWritablePath(savedWritable);
    files->setSearchPaths(savedPaths);
    files->removeDirectory(folder);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("search path res\\0/../../elsewhere/ leaves " + folder + " (ignored)"), std::string::npos)
        << logged[0];
}

} // namespace
