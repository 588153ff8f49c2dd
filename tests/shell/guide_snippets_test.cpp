// Every ```lua block of docs/guide.md runs as the main script of a project of
// its own in the real program, headless and without a sound device. A block
// passes when it runs to its end, prints each line its `--> text` comments
// promise (in that order) and logs no script error. A block that calls
// endToLua must also end the game with status 0.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_process.h"

namespace {

struct GuideSnippet {
    int line = 0; // of the opening fence
    std::string code;
};

std::vector<GuideSnippet> guideSnippets() {
    std::ifstream guide(std::string(VARNOKT_SOURCE_DIR) + "/docs/guide.md");
    std::vector<GuideSnippet> snippets;
    std::string text;
    int number = 0;
    bool inside = false;
    while (std::getline(guide, text)) {
        ++number;
        if (!inside && text == "```lua") {
            inside = true;
            snippets.push_back({number, ""});
        } else if (inside && text == "```") {
            inside = false;
        } else if (inside) {
            snippets.back().code += text + "\n";
        }
    }
    return snippets;
}

// The texts after "--> " on the block's lines, in order.
std::vector<std::string> promisedPrints(const std::string& code) {
    std::vector<std::string> prints;
    std::istringstream lines(code);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("--> ");
        if (at != std::string::npos)
            prints.push_back(line.substr(at + 4));
    }
    return prints;
}

// Waits until the log holds `text` or a script error; true for the text.
bool waitForLogOrError(hosttest::HostProcess& host, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string log = host.log();
        if (log.find(text) != std::string::npos)
            return true;
        if (log.find("[LUA ERROR]") != std::string::npos)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class GuideSnippetTest : public hosttest::HostProcessTest, public ::testing::WithParamInterface<GuideSnippet> {};

TEST_P(GuideSnippetTest, RunsAndPrintsWhatTheGuideSays) {
    const GuideSnippet& snippet = GetParam();
    const std::string game = project("game");
    const std::string marker = "guide snippet ran to its end";
    hosttest::writeFile(game + "/src/ignore_update/main.lua", snippet.code + "\nrelease_print('" + marker + "')\n");
    const bool endsItself = snippet.code.find("endToLua()") != std::string::npos;
    // Under the address sanitizer Mesa keeps a few blocks past exit; the leak
    // report still goes to the log, the status stays the program's own.
    hosttest::HostProcess host({"-workdir", game}, root + "/host.log", block, 1000000,
                               {{"LSAN_OPTIONS", "exitcode=0"}, {"ALSOFT_DRIVERS", "null"}});
    SCOPED_TRACE("docs/guide.md:" + std::to_string(snippet.line));
    ASSERT_TRUE(waitForLogOrError(host, "[LUA-print] " + marker)) << host.log();
    std::size_t from = 0;
    for (const std::string& print : promisedPrints(snippet.code)) {
        const std::string line = "[LUA-print] " + print + "\n";
        ASSERT_TRUE(waitForLogOrError(host, line)) << "never printed: " << print << "\n" << host.log();
        const std::size_t at = host.log().find(line, from);
        ASSERT_NE(at, std::string::npos) << "printed out of order: " << print << "\n" << host.log();
        from = at + line.size();
    }
    if (endsItself) {
        EXPECT_EQ(host.wait(), 0) << host.log();
    }
    EXPECT_EQ(host.log().find("[LUA ERROR]"), std::string::npos) << host.log();
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideSnippetTest, ::testing::ValuesIn(guideSnippets()),
                         [](const ::testing::TestParamInfo<GuideSnippet>& info) {
                             return "Line" + std::to_string(info.param.line);
                         });

TEST(GuideSnippets, TheGuideHasSnippets) { EXPECT_GE(guideSnippets().size(), 10u); }

} // namespace
