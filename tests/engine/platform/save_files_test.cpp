// Files the host rewrites for a player: replaced whole, coalesced saves of
// the settings store, and a settings file that does not parse kept aside.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/FileUtils.h"

namespace {

std::string readSaveFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' || (entry->d_name[1] != '\0' && entry->d_name[1] != '.'))
                names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

struct SaveFilesTest : ::testing::Test {
    std::string folder;
    std::string savedWritable;
    std::vector<std::string> logged;
    int sink = 0;

    void SetUp() override {
        char pattern[] = "/tmp/varnokt-saves-XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/";
        auto* files = engine::FileUtils::getInstance();
        savedWritable = files->getWritablePath();
        engine::UserDefault::destroyInstance();
        files->setWritablePath(folder);
        sink = engine::addLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setWriteInterval(std::chrono::milliseconds(engine::UserDefault::kWriteIntervalMs));
        engine::removeLogSink(sink);
        engine::FileUtils::getInstance()->removeDirectory(folder);
        engine::FileUtils::getInstance()->setWritablePath(savedWritable);
    }
};

TEST_F(SaveFilesTest, AtomicWriteReplacesWholeKeepsPermissionsAndLeavesNoTemporaryFile) {
    const std::string path = folder + "save.bin";
    ASSERT_TRUE(engine::writeFileAtomically(path, std::string("first")));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(engine::writeFileAtomically(path, std::string("second, longer")));
    EXPECT_EQ(readSaveFile(path), "second, longer");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"save.bin"});

    // A writer that gives up, or a folder that is not there, leaves the old file as it was.
    std::string error;
    EXPECT_FALSE(engine::writeFileAtomicallyWith(
        path, [](std::FILE* out) { return std::fputs("cut", out) < 0; }, &error));
    EXPECT_EQ(readSaveFile(path), "second, longer");
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"save.bin"});
    EXPECT_FALSE(engine::writeFileAtomically(folder + "missing/save.bin", std::string("x"), &error));
    EXPECT_NE(error.find(folder + "missing/save.bin"), std::string::npos) << error;
}

// A child process that lives until killed, or one already gone (its id free).
pid_t startChild(bool live) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (live)
            for (;;)
                pause();
        _exit(0);
    }
    if (!live)
        waitpid(pid, nullptr, 0);
    return pid;
}

// Temporary files as killed writes (or writes still going) leave them: at the
// next write into their folder, those whose writer is gone are removed, and
// nothing else is.
TEST_F(SaveFilesTest, AWriteRemovesTheTemporaryFilesOfWritersThatAreGone) {
    const pid_t live = startChild(true), dead = startChild(false);
    ASSERT_GT(live, 0);
    ASSERT_GT(dead, 0);
    const std::string self = std::to_string(getpid());
    const time_t now = time(nullptr), tenDaysAgo = now - 10 * 86400, twoHoursAgo = now - 7200;
    const struct {
        std::string name;
        time_t written; // 0: now
        bool stays;
    } cases[] = {
        {".save.bin.tmp-" + std::to_string(dead) + "-a1B2c3", 0, false},        // a killed writer
        {".save.bin.tmp-" + std::to_string(live) + "-a1B2c3", 0, true},         // a writer still going
        {".other.tmp-" + self + "-Zz9Zz9", 0, true},                            // one of ours in flight
        {".other.tmp-" + self + "-Yy8Yy8", tenDaysAgo, false},                  // an earlier run with our id
        {".reused.tmp-" + std::to_string(live) + "-q1w2e3", tenDaysAgo, false}, // its id taken since
        {".old.bin.tmp-a1B2c3", twoHoursAgo, false},                            // named before ids were
        {".new.bin.tmp-a1B2c3", 0, true},
        {"save.bin.tmp-" + std::to_string(dead) + "-a1B2c3", 0, true}, // not our name
        {".save.bin.tmp-" + std::to_string(dead) + "-a1B2", 0, true},
        {".save.bin.tmp-" + std::to_string(dead) + "x-a1B2c3", 0, true},
    };
    std::vector<std::string> expected = {"save.bin", ".dir.tmp-" + std::to_string(dead) + "-a1B2c3"};
    ASSERT_EQ(mkdir((folder + expected[1]).c_str(), 0755), 0); // not a file
    for (const auto& c : cases) {
        std::ofstream(folder + c.name) << "partial";
        if (c.written) {
            const timeval times[2] = {{c.written, 0}, {c.written, 0}};
            ASSERT_EQ(utimes((folder + c.name).c_str(), times), 0);
        }
        if (c.stays)
            expected.push_back(c.name);
    }
    ASSERT_TRUE(engine::writeFileAtomically(folder + "save.bin", std::string("whole")));
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    std::vector<std::string> names = folderNames(folder);
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(readSaveFile(folder + "save.bin"), "whole");
    rmdir((folder + ".dir.tmp-" + std::to_string(dead) + "-a1B2c3").c_str());
}

TEST_F(SaveFilesTest, FlushEveryFrameWritesOnceUntilTheIntervalPassesAndAtTheEnd) {
    engine::UserDefault::setWriteInterval(std::chrono::hours(1));
    const std::string path = engine::UserDefault::getXMLFilePath();
    auto* store = engine::UserDefault::getInstance();
    for (int frame = 1; frame <= 100; ++frame) {
        store->setIntegerForKey("frame", frame);
        EXPECT_TRUE(store->flush());
        engine::UserDefault::writePending();
    }
    // The first flush wrote at once; the other 99 wait for the interval.
    EXPECT_NE(readSaveFile(path).find("<frame>1</frame>"), std::string::npos) << readSaveFile(path);
    engine::UserDefault::setWriteInterval(std::chrono::milliseconds(0));
    engine::UserDefault::writePending();
    EXPECT_NE(readSaveFile(path).find("<frame>100</frame>"), std::string::npos) << readSaveFile(path);

    // What waits when the game ends is written then.
    engine::UserDefault::setWriteInterval(std::chrono::hours(1));
    store->setIntegerForKey("frame", 101);
    EXPECT_NE(readSaveFile(path).find("<frame>100</frame>"), std::string::npos);
    engine::UserDefault::destroyInstance();
    EXPECT_NE(readSaveFile(path).find("<frame>101</frame>"), std::string::npos) << readSaveFile(path);
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"UserDefault.xml"});
}

TEST_F(SaveFilesTest, ASettingsFileThatDoesNotParseIsLoggedAndKeptAside) {
    const std::string path = engine::UserDefault::getXMLFilePath();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut", "<?xml version=\"1.0\"?>\n<userDefaultRoot><level>12</lev"},
        {"foreign root", "<settings><level>12</level></settings>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->removeDirectory(folder);
        engine::FileUtils::getInstance()->createDirectory(folder);
        { std::ofstream(path, std::ios::binary) << c.text; }
        logged.clear();
        auto* store = engine::UserDefault::getInstance();
        EXPECT_EQ(store->getIntegerForKey("level", 5), 5);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(path), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find("UserDefault.xml.bad-1"), std::string::npos) << logged[0];
        EXPECT_EQ(readSaveFile(path + ".bad-1"), c.text);
        // The next save starts a new file and leaves the old one where it was put.
        store->setIntegerForKey("level", 7);
        EXPECT_EQ(readSaveFile(path + ".bad-1"), c.text);
        EXPECT_NE(readSaveFile(path).find("<level>7</level>"), std::string::npos);
    }
}

} // namespace
