// Saves survive a kill -9 at any moment: the real program saves in a loop on
// a tiny project, is killed after a random number of saves, and the file it
// leaves is read back the way the next start reads it. It must hold the last
// state saved or the one before it (UserDefault: the last written), whole.
// Temporary files of killed saves do not pile up: each start's first save
// removes those of the runs before.
#include "host_process.h"

#include <dirent.h>

#include <cstring>
#include <random>
#include <regex>

#include "engine/platform/UserDefault.h"
#include "engine/platform/FileUtils.h"

namespace {

using hosttest::HostProcess;
using hosttest::HostProcessTest;
using hosttest::writeFile;

const int kKills = 30;
const std::size_t kPayload = 200000; // big enough that a write takes a while

struct Progress {
    long saved = 0;   // the last save the script finished
    long onDisk = -1; // what the file held after it (UserDefault only)
};

// The last complete "saved <n> [disk <d>]" line of the log.
Progress lastReported(const std::string& log) {
    static const std::regex line("saved (\\d+) (?:disk (-?\\d+))?\n");
    Progress progress;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
        progress.saved = std::stol((*it)[1]);
        if ((*it)[2].matched)
            progress.onDisk = std::stol((*it)[2]);
    }
    return progress;
}

// "<n>:" then the payload, or -1 when the text is not a whole saved state.
long savedNumber(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || text.size() != colon + 1 + kPayload ||
        text.find_first_not_of('x', colon + 1) != std::string::npos)
        return -1;
    return std::stol(text.substr(0, colon));
}

std::string runsForever(const std::string& saveOnce) {
    return "local payload = string.rep('x', " + std::to_string(kPayload) +
           ")\n"
           "local n = 0\n"
           "cc.Director:getInstance():getScheduler():scheduleScriptFunc(function()\n"
           "  for _ = 1, 3 do\n"
           "    n = n + 1\n" +
           saveOnce +
           "  end\n"
           "end, 0, false)\n";
}

// Temporary files in a folder (".<name>.tmp-...").
int temporaryFilesIn(const std::string& folder) {
    int count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            count += entry->d_name[0] == '.' && std::strstr(entry->d_name, ".tmp-") != nullptr;
        closedir(dir);
    }
    return count;
}

struct SaveKillTest : HostProcessTest {
    std::mt19937 random{std::random_device{}()};
    int _runs = 0;

    // Starts the game, waits until it reports `saves` saves, kills it.
    // Each run logs to a file of its own: a log left by the run before must not be read as this one's.
    Progress killAfter(const std::string& game, int saves) {
        HostProcess host({"-workdir", game}, root + "/host-" + std::to_string(++_runs) + ".log", block,
                         hosttest::kNoFrameLimit);
        EXPECT_TRUE(host.waitForLog("saved " + std::to_string(saves) + " ")) << host.log();
        host.killHard();
        return lastReported(host.log());
    }
};

TEST_F(SaveKillTest, UserDefaultHoldsTheLastWrittenStateAfterEveryKill) {
    const std::string game = project("game");
    writeFile(
        game + "/src/ignore_update/main.lua",
        runsForever("    local ud = cc.UserDefault:getInstance()\n"
                    "    ud:setStringForKey('save', n .. ':' .. payload)\n"
                    "    ud:flush()\n"
                    "    local disk = cc.FileUtils:getInstance():getStringFromFile(cc.UserDefault:getXMLFilePath())\n"
                    "    release_print('saved ' .. n .. ' disk ' .. (disk:match('<save>(%d+):') or -1))\n"));
    auto* files = engine::FileUtils::getInstance();
    const std::string savedWritable = files->getWritablePath();
    files->setWritablePath(game + "/");
    long lastSeen = -1;
    for (int kill = 0; kill < kKills; ++kill) {
        const Progress progress = killAfter(game, std::uniform_int_distribution<int>(1, 40)(random));
        // The next start reads what the file holds.
        engine::UserDefault::destroyInstance();
        const long restored = savedNumber(engine::UserDefault::getInstance()->getStringForKey("save"));
        engine::UserDefault::destroyInstance();
        SCOPED_TRACE("kill " + std::to_string(kill) + ": saved " + std::to_string(progress.saved) + ", on disk " +
                     std::to_string(progress.onDisk));
        // Whole, never older than what the game saw on disk, never newer than what it set.
        ASSERT_GE(restored, 1);
        EXPECT_GE(restored, progress.onDisk);
        EXPECT_LE(restored, progress.saved + 1);
        EXPECT_FALSE(files->isFileExist(game + "/UserDefault.xml.bad-1"));
        EXPECT_LE(temporaryFilesIn(game), 1) << "only the killed run's own write may be left";
        lastSeen = restored;
    }
    files->setWritablePath(savedWritable);
    EXPECT_GT(lastSeen, 0);
}

TEST_F(SaveKillTest, WriteToFileHoldsTheLastSavedStateOrTheOneBeforeAfterEveryKill) {
    const std::string game = project("game");
    writeFile(game + "/src/ignore_update/main.lua",
              runsForever("    local path = cc.FileUtils:getInstance():getWritablePath() .. 'save.plist'\n"
                          "    assert(cc.FileUtils:getInstance():writeToFile({save = n .. ':' .. payload}, path))\n"
                          "    release_print('saved ' .. n .. ' ')\n"));
    auto* files = engine::FileUtils::getInstance();
    for (int kill = 0; kill < kKills; ++kill) {
        const Progress progress = killAfter(game, std::uniform_int_distribution<int>(1, 60)(random));
        const engine::ValueMap saved = files->getValueMapFromFile(game + "/save.plist");
        const auto found = saved.find("save");
        ASSERT_NE(found, saved.end()) << "kill " << kill << ": no whole save after " << progress.saved;
        const long restored = savedNumber(found->second.asString());
        SCOPED_TRACE("kill " + std::to_string(kill) + ": saved " + std::to_string(progress.saved));
        EXPECT_GE(restored, progress.saved);
        EXPECT_LE(restored, progress.saved + 1);
        EXPECT_LE(temporaryFilesIn(game), 1) << "only the killed run's own write may be left";
    }
}

} // namespace
