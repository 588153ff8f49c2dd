// A kill at any moment of an update's install: the next start reads the old
// content or the new, never a mix, no staging or temporary file stays, and
// the next update succeeds. The child is this test program, started again
// on one test that runs an update; it is killed at a random moment between
// the request of the update's last asset and the end of its install.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/extension/AssetsManager.h"
#include "engine/extension/AssetsSearchPaths.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/engine_test_support.h"
#include "support/assets_test_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::extension::AssetsManagerEx;
using engine::extension::EventAssetsManagerEx;
using engine::extension::EventListenerAssetsManagerEx;

// "<bundle>\n<storage>\n<writable>" for the child.
const char* const kInstallChildVariable = "VARNOKT_ASSETS_INSTALL_CHILD";
const char* const kInstallChildTest = "AssetsInstallKillChild.RunsOneUpdate";

// Frames until the manager's job ended and its last event came; that event's code, or -1.
int runInstallUpdate(AssetsManagerEx* manager, bool checkFirst) {
    int last = -1;
    auto* listener = EventListenerAssetsManagerEx::create(manager, [&last](EventAssetsManagerEx* event) {
        const int code = event->getEventCode();
        if (code != EventAssetsManagerEx::UPDATE_PROGRESSION && code != EventAssetsManagerEx::ASSET_UPDATED &&
            code != EventAssetsManagerEx::NEW_VERSION_FOUND)
            last = code;
    });
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    if (checkFirst) {
        // A new version is installed; the same one again answers "up to date".
        manager->checkUpdate();
        for (int i = 0; i < 30000 && manager->isBusy(); ++i) {
            engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        if (manager->getState() != AssetsManagerEx::State::NEED_UPDATE) {
            dispatcher->removeEventListener(listener);
            return last;
        }
        last = -1;
    }
    manager->update();
    for (int i = 0; i < 60000 && (manager->isBusy() || last < 0); ++i) {
        engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    dispatcher->removeEventListener(listener);
    return last;
}

// The child: starts as the host does (finishing what a kill cut, then the
// recorded search paths), runs one update and leaves at once when it ends.
TEST(AssetsInstallKillChild, RunsOneUpdate) {
    const char* spec = std::getenv(kInstallChildVariable);
    if (!spec)
        GTEST_SKIP() << "runs only as the child of AssetsInstallKill";
    std::vector<std::string> parts;
    std::string text = spec;
    for (std::size_t start = 0, end; start <= text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
    }
    ASSERT_EQ(parts.size(), 3u);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(parts[2]);
    files->setSearchPaths({parts[0] + "/"});
    engine::extension::applySavedSearchPaths();
    auto* manager = new AssetsManagerEx(parts[0] + "/project.manifest", parts[1]);
    const int last = runInstallUpdate(manager, false);
    std::_Exit(last == EventAssetsManagerEx::UPDATE_FINISHED ? 0 : 3);
}

// One version of the content: files listed one by one, and one zipped asset.
struct InstallKillVersion {
    std::string version;
    std::vector<std::pair<std::string, std::string>> files;
    std::string packName;
    std::vector<std::pair<std::string, std::string>> pack;
};

std::string installKillName(const char* family, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "data/%s%03d.txt", family, i);
    return name;
}

// The child's folders: in memory when the system offers it, where the
// install's syncs cost nothing, so many runs stay quick; a kill is the same.
class InstallKillFolder {
public:
    InstallKillFolder() {
        for (const char* parent : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(parent) + "/varnokt_install_kill_XXXXXX";
            if (mkdtemp(pattern.data())) {
                path_ = pattern;
                break;
            }
        }
    }
    ~InstallKillFolder() {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class AssetsInstallKill : public enginetest::EngineTest {
protected:
    static constexpr int kKills = 30;

    void SetUp() override {
        EngineTest::SetUp();
        bundle_ = root_ / "bundle";
        storage_ = root_ / "storage";
        writable_ = root_ / "writable";
        for (const char* family : {"f", "g", "h", "z", "y"})
            for (int i = 0; i < (family[0] == 'f' ? 60 : family[0] == 'z' || family[0] == 'y' ? 120 : 40); ++i)
                names_.push_back(installKillName(family, i));
        // 1.0, bundled: f000-f059.
        v1_.version = "1.0";
        for (int i = 0; i < 60; ++i)
            v1_.files.push_back({installKillName("f", i), "v1 f" + std::to_string(i)});
        // 2.0 replaces f000-f039, keeps f040-f049, drops f050-f059, adds g000-g039 and a pack of z000-z119.
        v2_.version = "2.0";
        for (int i = 0; i < 50; ++i)
            v2_.files.push_back({installKillName("f", i), (i < 40 ? "v2 f" : "v1 f") + std::to_string(i)});
        for (int i = 0; i < 40; ++i)
            v2_.files.push_back({installKillName("g", i), "v2 g" + std::to_string(i)});
        v2_.packName = "pack2.zip";
        for (int i = 0; i < 120; ++i)
            v2_.pack.push_back({installKillName("z", i), "v2 z" + std::to_string(i)});
        // 3.0 replaces f000-f019, drops g000-g039, adds h000-h039 and a pack of y000-y119.
        v3_.version = "3.0";
        for (int i = 0; i < 50; ++i)
            v3_.files.push_back({installKillName("f", i), i < 20 ? "v3 f" + std::to_string(i) : v2_.files[i].second});
        for (int i = 0; i < 40; ++i)
            v3_.files.push_back({installKillName("h", i), "v3 h" + std::to_string(i)});
        v3_.packName = "pack3.zip";
        for (int i = 0; i < 120; ++i)
            v3_.pack.push_back({installKillName("y", i), "v3 y" + std::to_string(i)});

        assets_test::writeFile(bundle_ + "/project.manifest", manifest(v1_));
        for (const auto& file : v1_.files)
            assets_test::writeFile(bundle_ + "/" + file.first, file.second);
        serve(v2_);
        serve(v3_);
        startupSearchPaths_ = {bundle_ + "/"};
    }

    std::string manifest(const InstallKillVersion& v) {
        const std::string base = server_.url("");
        std::string text = "{\"version\": \"" + v.version + "\", \"packageUrl\": \"" + base + "/v" + v.version +
                           "/\", \"manifestUrl\": \"" + base + "/project.manifest\", \"searchPaths\": [\"\"], " +
                           "\"assets\": [";
        for (const auto& file : v.files)
            text += "{\"path\": \"" + file.first + "\", \"md5\": \"" + assets_test::md5(file.second) + "\"}, ";
        if (!v.pack.empty())
            text +=
                "{\"path\": \"" + v.packName + "\", \"md5\": \"" + assets_test::md5(zip(v)) + "\", \"zipped\": true}, ";
        return text.substr(0, text.size() - 2) + "]}";
    }
    std::string zip(const InstallKillVersion& v) {
        std::string& made = zips_[v.version];
        if (made.empty())
            made = assets_test::makeZip(v.pack);
        return made;
    }
    void serve(const InstallKillVersion& v) {
        for (const auto& file : v.files)
            server_.put("/v" + v.version + "/" + file.first, file.second);
        server_.put("/v" + v.version + "/" + v.packName, zip(v));
    }
    std::string packRequest(const InstallKillVersion& v) { return "/v" + v.version + "/" + v.packName; }

    // The storage and the writable folder as a snapshot holds them (same paths: the record names them).
    void restore(const std::string& snapshot) {
        for (const std::string& folder : {storage_, writable_}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
            const std::string from = snapshot + "/" + fs::path(folder).filename().string();
            if (fs::exists(from))
                fs::copy(from, folder, fs::copy_options::recursive);
        }
    }
    void snapshot(const std::string& snapshot) {
        fs::remove_all(snapshot);
        fs::create_directories(snapshot);
        for (const std::string& folder : {storage_, writable_})
            fs::copy(folder, snapshot + "/" + fs::path(folder).filename().string(), fs::copy_options::recursive);
    }

    pid_t startChild() {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable)
            environment.push_back(*variable);
        environment.push_back(std::string(kInstallChildVariable) + "=" + bundle_ + "\n" + storage_ + "\n" + writable_);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string filter = std::string("--gtest_filter=") + kInstallChildTest;
        const std::string log = root_ / "child.log";
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter.data(), nullptr};
        const pid_t pid = fork();
        if (pid == 0) {
            FILE* out = std::fopen(log.c_str(), "a");
            if (out) {
                dup2(fileno(out), STDOUT_FILENO);
                dup2(fileno(out), STDERR_FILENO);
            }
            execve(self, argv, envp.data());
            _exit(127);
        }
        return pid;
    }

    // Until the child asked for the update's last asset; false when it ended before.
    bool waitForLastRequest(pid_t child, const std::string& request, int before, int& status) {
        while (server_.hits(request) == before) {
            if (waitpid(child, &status, WNOHANG) == child)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // Until the staging folder holds the manifest, written just before the
    // commit; false when the child ended before.
    bool waitForStagedManifest(pid_t child, int& status) {
        for (;;) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(storage_, ec))
                if (entry.path().filename().string().find(".assets-staging-") == 0 &&
                    fs::exists(entry.path() / "manifest", ec))
                    return true;
            if (waitpid(child, &status, WNOHANG) == child)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    // What the next start reads: the host's start-up steps, the local manifest
    // of a manager on the storage, and every name through the file search.
    std::vector<std::string> restartView() {
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths(startupSearchPaths_);
        engine::extension::applySavedSearchPaths();
        auto* manager = new AssetsManagerEx(bundle_ + "/project.manifest", storage_);
        std::vector<std::string> view{"version " + manager->getLocalManifest()->getVersion()};
        manager->release();
        for (const std::string& name : names_) {
            const std::string path = files->fullPathForFilename(name);
            view.push_back(name + " " + (path == name ? "<missing>" : assets_test::readFile(path)));
        }
        return view;
    }
    std::string leftovers(const std::string& folder) {
        std::string found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".assets-staging-") == 0 || name.find(".tmp") != std::string::npos)
                found += name + " ";
        }
        return found;
    }
    static std::string firstDifference(const std::vector<std::string>& view, const std::vector<std::string>& old,
                                       const std::vector<std::string>& young) {
        std::string text;
        for (std::size_t i = 0; i < view.size() && text.size() < 400; ++i)
            if (view[i] != old[i] && view[i] != young[i])
                text += "[" + view[i] + "] ";
        for (std::size_t i = 0; i < view.size() && text.size() < 400; ++i)
            if (view[i] != old[i])
                text += "{new " + view[i] + "} ";
        return text;
    }
    static std::string entry(const std::vector<std::string>& view, const std::string& name) {
        for (const std::string& line : view)
            if (line.compare(0, name.size() + 1, name + " ") == 0)
                return line.substr(name.size() + 1);
        return "?";
    }

    struct Windows {
        long fromLastRequest = 0; // microseconds from the last asset's request to the end
        long fromCommit = 0;      // from the staged manifest to the end
    };

    static long microsecondsSince(std::chrono::steady_clock::time_point start) {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    }

    // A clean run from the snapshot: the new content, left as it is.
    std::vector<std::string> cleanRun(const std::string& from, const InstallKillVersion& target, Windows& windows) {
        restore(from);
        const int before = server_.hits(packRequest(target));
        const pid_t child = startChild();
        int status = 0;
        EXPECT_TRUE(waitForLastRequest(child, packRequest(target), before, status));
        const auto start = std::chrono::steady_clock::now();
        auto staged = start;
        if (waitForStagedManifest(child, status)) {
            staged = std::chrono::steady_clock::now();
            waitpid(child, &status, 0);
        }
        windows.fromLastRequest = microsecondsSince(start);
        windows.fromCommit = std::max(microsecondsSince(staged), 2000L);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return restartView();
    }

    struct Figures {
        int kills = 0, oldStates = 0, newStates = 0, mixes = 0, committedUnfinished = 0, endedFirst = 0;
    };

    // Kills the child at random moments of the install of target, from the snapshot, kKills times.
    // Kills the child once its delay passed, unless it ended first; then the
    // window shrinks to what that run took, so later kills land in time.
    static void killAfter(pid_t child, long& window, std::mt19937& random, int& status) {
        const auto start = std::chrono::steady_clock::now();
        const long delay = std::uniform_int_distribution<long>(0, window + window / 10)(random);
        while (microsecondsSince(start) < delay) {
            if (waitpid(child, &status, WNOHANG) == child) {
                window = std::max(microsecondsSince(start) * 9 / 10, 500L);
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }

    // Every other kill waits for the staged manifest, so that kills land in
    // the short commit and move as well as in the unpacking before them.
    Figures killRuns(const std::string& from, const InstallKillVersion& target, Windows windows,
                     const std::vector<std::string>& oldView, const std::vector<std::string>& newView) {
        Figures figures;
        std::mt19937 random(std::random_device{}());
        const std::string record = writable_ + "/" + engine::extension::kSavedSearchPathsFile;
        for (int attempt = 0; figures.kills < kKills && attempt < 8 * kKills; ++attempt) {
            restore(from);
            const int before = server_.hits(packRequest(target));
            const pid_t child = startChild();
            int status = 0;
            if (!waitForLastRequest(child, packRequest(target), before, status)) {
                ADD_FAILURE() << "the child ended before its last request, status " << status;
                break;
            }
            const bool nearCommit = attempt % 2 == 1;
            if (!nearCommit || waitForStagedManifest(child, status))
                killAfter(child, nearCommit ? windows.fromCommit : windows.fromLastRequest, random, status);
            if (!WIFSIGNALED(status)) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
                ++figures.endedFirst;
                continue;
            }
            ++figures.kills;
            if (assets_test::readFile(record).find("\"install\"") != std::string::npos)
                ++figures.committedUnfinished;
            const std::vector<std::string> view = restartView();
            if (view == oldView) {
                ++figures.oldStates;
            } else if (view == newView) {
                ++figures.newStates;
            } else {
                ++figures.mixes;
                ADD_FAILURE() << "a mix after a kill: " << firstDifference(view, oldView, newView);
            }
            EXPECT_EQ(leftovers(storage_), "") << "after a restart";
            // The next update installs what the kill cut, or finds it installed.
            auto* manager = new AssetsManagerEx(bundle_ + "/project.manifest", storage_);
            const int last = runInstallUpdate(manager, true);
            manager->release();
            EXPECT_EQ(last, view == oldView ? EventAssetsManagerEx::UPDATE_FINISHED
                                            : EventAssetsManagerEx::ALREADY_UP_TO_DATE);
            EXPECT_EQ(restartView(), newView) << "after the next update";
            EXPECT_EQ(leftovers(storage_), "") << "after the next update";
        }
        return figures;
    }

    static void report(const char* update, const Windows& w, const Figures& f) {
        std::cout << update << " (its last asset to its end " << w.fromLastRequest / 1000
                  << " ms, its commit to its end " << w.fromCommit / 1000 << " ms)"
                  << ": kills " << f.kills << ", old states " << f.oldStates << ", new states " << f.newStates
                  << ", mixes " << f.mixes << " (committed and not moved in at the kill: " << f.committedUnfinished
                  << "; ended before the kill: " << f.endedFirst << ")" << std::endl;
    }

    assets_test::ScopedFileSearch fileSearch_;
    assets_test::Server server_;
    InstallKillFolder root_;
    std::string bundle_, storage_, writable_;
    std::vector<std::string> names_;
    std::vector<std::string> startupSearchPaths_;
    InstallKillVersion v1_, v2_, v3_;
    std::map<std::string, std::string> zips_;
};

TEST_F(AssetsInstallKill, AKillLeavesTheOldContentOrTheNewForAFirstAndASecondUpdate) {
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(writable_);
    const std::string first = root_ / "before-first", second = root_ / "before-second";
    fs::create_directories(storage_);
    fs::create_directories(writable_);
    snapshot(first);

    // The first update: from the bundled 1.0 to 2.0, which the record does not name yet.
    server_.put("/project.manifest", manifest(v2_));
    restore(first);
    const std::vector<std::string> v1View = restartView();
    Windows windows;
    const std::vector<std::string> v2View = cleanRun(first, v2_, windows);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(v1View[0], "version 1.0");
    EXPECT_EQ(entry(v1View, "data/f000.txt"), "v1 f0");
    EXPECT_EQ(entry(v1View, "data/g000.txt"), "<missing>");
    EXPECT_EQ(v2View[0], "version 2.0");
    EXPECT_EQ(entry(v2View, "data/f000.txt"), "v2 f0");
    EXPECT_EQ(entry(v2View, "data/f045.txt"), "v1 f45");
    EXPECT_EQ(entry(v2View, "data/f059.txt"), "v1 f59") << "dropped by 2.0, still bundled";
    EXPECT_EQ(entry(v2View, "data/g039.txt"), "v2 g39");
    EXPECT_EQ(entry(v2View, "data/z119.txt"), "v2 z119");
    snapshot(second);
    const Figures firstFigures = killRuns(first, v2_, windows, v1View, v2View);
    report("first update", windows, firstFigures);

    // The second update: from 2.0, which the record names, to 3.0.
    server_.put("/project.manifest", manifest(v3_));
    const std::vector<std::string> v3View = cleanRun(second, v3_, windows);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(v3View[0], "version 3.0");
    EXPECT_EQ(entry(v3View, "data/f000.txt"), "v3 f0");
    EXPECT_EQ(entry(v3View, "data/f030.txt"), "v2 f30");
    EXPECT_EQ(entry(v3View, "data/g000.txt"), "<missing>") << "dropped by 3.0";
    EXPECT_EQ(entry(v3View, "data/z000.txt"), "v2 z0") << "entries of a zipped asset stay";
    EXPECT_EQ(entry(v3View, "data/y119.txt"), "v3 y119");
    EXPECT_EQ(entry(v3View, "data/h039.txt"), "v3 h39");
    const Figures secondFigures = killRuns(second, v3_, windows, v2View, v3View);
    report("second update", windows, secondFigures);

    for (const Figures& f : {firstFigures, secondFigures}) {
        EXPECT_EQ(f.kills, kKills);
        EXPECT_EQ(f.mixes, 0);
    }
}

} // namespace
