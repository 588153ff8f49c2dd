// The package-driven asset manager against a local server: an install, a
// version already there, the failures that must leave the old files alone,
// and a release in the middle of a download.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/extension/AssetsLimits.h"
#include "engine/extension/AssetsManager.h"
#include "tests/engine/extension/assets_manager_fixture.h"
#include "support/assets_test_server.h"

using assets_test::listFiles;
using assets_test::readFile;
using assets_test::writeFile;
using engine::extension::AssetsManager;

namespace {

// Final reports go to calls as text and percentages go to progress. finishUpdate waits for calls
// to be non-empty, so a percentage recorded there would end its wait in mid-download.
class RecordingDelegate : public engine::extension::AssetsManagerDelegateProtocol {
public:
    void onError(int code) override { record("error " + std::to_string(code)); }
    void onProgress(int percent) override {
        progress.push_back(percent);
        // The flag latches: one report from another thread turns it false, and no later report can
        // turn it back.
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }
    void onSuccess() override { record("success"); }

    void record(const std::string& call) {
        calls.push_back(call);
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }
    // Joins the reports in order of arrival, so a success followed by a code 2 error reads
    // "success | error 2". Comparing the result with a single report therefore also checks that
    // nothing came before or after it.
    std::string joined() const {
        std::string all;
        for (const std::string& call : calls)
            all += (all.empty() ? "" : " | ") + call;
        return all;
    }

    std::vector<std::string> calls;
    std::vector<int> progress;
    // Taken when the delegate is constructed along with the fixture, on the thread that then runs
    // the test body and its frames.
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = true;
};

class AssetsManagerTest : public assets_test::ManagerTest<AssetsManager> {
protected:
    AssetsManager* makeManager(const std::string& versionUrl, const std::string& packageUrl) {
        // The constructor takes the package URL first, while this helper takes the version URL
        // first. Both are strings, so a swap would still compile.
        manager_ = new AssetsManager(packageUrl.c_str(), versionUrl.c_str(), storage_.path().c_str());
        manager_->init();
        manager_->setDelegate(&delegate_);
        return manager_;
    }

    // Until the update's last report, then a few frames that must bring nothing more.
    void finishUpdate() {
        ASSERT_TRUE(framesUntil([this] { return !delegate_.calls.empty(); })) << "the update did not end in time";
        // A second report arriving in these frames is appended to calls and so shows up in the
        // joined() text the tests compare afterwards.
        for (int i = 0; i < 5; ++i)
            frame();
        EXPECT_FALSE(manager_->isUpdating());
    }

    // TearDown releases the manager before any fixture member is destroyed, so the delegate
    // outlives the manager that reports to it.
    RecordingDelegate delegate_;
};

TEST_F(AssetsManagerTest, AFreshInstallUnpacksThePackageRecordsTheVersionAndReportsRisingProgressThenOneSuccess) {
    // Served in pieces: progress is reported more than once.
    std::string big(300000, '\0');
    // Varied bytes make lost or misplaced data show in the final comparison: index 1 gives 7919 >>
    // 3 = 989, stored as 221, and index 2 gives 1979, stored as 187. The pattern repeats after
    // 2048 bytes.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    server_.put("/version", "1.0.3\n");
    server_.putPaced(
        "/package.zip",
        assets_test::makeZip({{"a.txt", "alpha"}, {"dir/", ""}, {"dir/b.txt", "beta"}, {"big.bin", big}}, true));
    makeManager(server_.url("/version"), server_.url("/package.zip"));
    EXPECT_EQ(manager_->getVersion(), "");

    manager_->update();
    EXPECT_TRUE(manager_->isUpdating());
    manager_->update(); // ignored while the first runs
    EXPECT_TRUE(delegate_.calls.empty()) << "nothing is reported inside update";
    finishUpdate();

    EXPECT_EQ(delegate_.joined(), "success");
    EXPECT_TRUE(delegate_.onMainThread);
    // One hit also proves that the second update() call started no download of its own.
    EXPECT_EQ(server_.hits("/package.zip"), 1);
    EXPECT_EQ(readFile(storage_ / "a.txt"), "alpha");
    EXPECT_EQ(readFile(storage_ / "dir/b.txt"), "beta");
    EXPECT_EQ(readFile(storage_ / "big.bin"), big);
    EXPECT_EQ(manager_->getVersion(), "1.0.3");
    EXPECT_EQ(readFile(storage_ / AssetsManager::kVersionRecord), "1.0.3");
    EXPECT_EQ(listFiles(storage_.path()), ".assets_version|a.txt|big.bin|dir/b.txt") << "no staging left behind";
    ASSERT_FALSE(delegate_.progress.empty());
    for (std::size_t i = 1; i < delegate_.progress.size(); ++i)
        EXPECT_LT(delegate_.progress[i - 1], delegate_.progress[i]) << "progress rises";
    EXPECT_EQ(delegate_.progress.back(), 100);
    // With a single report the loop above compares nothing and passes, so the count is checked
    // separately.
    EXPECT_GE(delegate_.progress.size(), 2u);

    // Now installed: a check finds nothing new and says so a frame later.
    delegate_.calls.clear();
    // The earlier success had to be cleared first, or the joined text would still begin with it.
    // The answer is returned at once, while the delegate hears of it on the next scheduler step.
    EXPECT_FALSE(manager_->checkUpdate());
    EXPECT_TRUE(delegate_.calls.empty());
    frame();
    EXPECT_EQ(delegate_.joined(), "error 2");
}

TEST_F(AssetsManagerTest, TheInstalledVersionIsNotFetchedAgainAndADifferentOneIsNew) {
    writeFile(storage_ / AssetsManager::kVersionRecord, "2.0");
    // Blanks before and a line break after: the served text must be trimmed at both ends to equal
    // the recorded "2.0".
    server_.put("/version", "  2.0\r\n");
    // The package is really on offer, so zero hits can't be put down to a missing file.
    server_.put("/package.zip", assets_test::makeZip({{"a.txt", "alpha"}}));
    makeManager(server_.url("/version"), server_.url("/package.zip"));
    EXPECT_EQ(manager_->getVersion(), "2.0");

    manager_->update();
    finishUpdate();
    EXPECT_EQ(delegate_.joined(), "error 2");
    EXPECT_EQ(server_.hits("/package.zip"), 0) << "the package is never fetched";
    EXPECT_EQ(listFiles(storage_.path()), ".assets_version");

    // An older version is "new" too: any difference counts.
    server_.put("/version", "1.9");
    EXPECT_TRUE(manager_->checkUpdate());
    manager_->deleteVersion();
    EXPECT_EQ(manager_->getVersion(), "");
}

// serve prepares the server, and sometimes the limits, before the manager is made. refusedPort is
// a separate flag because serve can't change the version URL, which the test body builds.
struct FailureCase {
    const char* name;
    std::function<void(assets_test::Server&)> serve;
    bool refusedPort;
    int error;
};

class AssetsManagerFailures : public AssetsManagerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AssetsManagerFailures, ReportTheirErrorAndLeaveTheInstalledFilesAsTheyWere) {
    // Several packages carry their own a.txt, so unpacking straight over the installed file would
    // change this text.
    writeFile(storage_ / "a.txt", "old alpha");
    writeFile(storage_ / AssetsManager::kVersionRecord, "0.9");
    server_.put("/version", "1.0");
    GetParam().serve(server_);
    std::string versionUrl = server_.url("/version");
    if (GetParam().refusedPort) {
        // A port that had a server a moment ago and now refuses.
        auto closed = std::make_unique<assets_test::Server>();
        versionUrl = closed->url("/version");
    }
    makeManager(versionUrl, server_.url("/package.zip"));
    manager_->update();
    finishUpdate();

    EXPECT_EQ(delegate_.joined(), "error " + std::to_string(GetParam().error));
    EXPECT_EQ(readFile(storage_ / "a.txt"), "old alpha");
    EXPECT_EQ(manager_->getVersion(), "0.9");
    // In some cases a sound b.txt precedes the bad entry. Its absence here shows that entries
    // unpacked before the failure are not kept either.
    EXPECT_EQ(listFiles(storage_.path()), ".assets_version|a.txt") << "nothing new, no temporary file";
    EXPECT_EQ(readFile(storage_.path() + "/../escaped.txt"), "<missing>");
    EXPECT_EQ(readFile("/tmp/varnokt_escaped.txt"), "<missing>");
    // The limits outlive the manager and the fixture, so a cap lowered by one case would otherwise
    // carry over into the following tests.
    engine::extension::setAssetsLimits(engine::extension::AssetsLimits());
}

const FailureCase kFailures[] = {
    {"TruncatedDownload",
     [](assets_test::Server& server) {
         server.putTruncated("/package.zip", assets_test::makeZip({{"a.txt", std::string(50000, 'n')}}, true));
     },
     false, AssetsManager::NETWORK},
    {"DamagedEntry",
     [](assets_test::Server& server) {
         std::string zip = assets_test::makeZip({{"a.txt", "new alpha, stored as it is"}, {"b.txt", "beta"}}, true);
         // The entry is stored uncompressed, which is why its text can be found in the archive.
         // Changing one letter keeps all sizes and offsets intact, leaving the checksum as the
         // sole mismatch.
         zip[zip.find("stored as")] = 'S'; // the CRC no longer matches
         server.put("/package.zip", zip);
     },
     false, AssetsManager::UNCOMPRESS},
    {"NotAZip", [](assets_test::Server& server) { server.put("/package.zip", "this is no archive"); }, false,
     AssetsManager::UNCOMPRESS},
    {"EntryEscapingTheFolder",
     [](assets_test::Server& server) {
         server.put("/package.zip", assets_test::makeZip({{"a.txt", "new alpha"}, {"../../../escaped.txt", "out"}}));
     },
     false, AssetsManager::UNCOMPRESS},
    {"AbsoluteEntry",
     [](assets_test::Server& server) {
         server.put("/package.zip", assets_test::makeZip({{"b.txt", "beta"}, {"/tmp/varnokt_escaped.txt", "out"}}));
     },
     false, AssetsManager::UNCOMPRESS},
    {"PackageNotFound", [](assets_test::Server&) {}, false, AssetsManager::NETWORK},
    // Bounds on what arrives (the test's own caps are set here, the defaults come back after it).
    {"EndlessPackagePastTheDownloadCap",
     [](assets_test::Server& server) {
         engine::extension::AssetsLimits limits;
         // 65536 bytes, far below the 1 GiB the endless body states.
         limits.maxDownloadBytes = 64 * 1024;
         engine::extension::setAssetsLimits(limits);
         server.putEndless("/package.zip");
     },
     false, AssetsManager::NETWORK},
    {"EntryPastTheEntryCap",
     [](assets_test::Server& server) {
         engine::extension::AssetsLimits limits;
         // The 4 bytes of b.txt fit under this cap; the 5000 of a.txt do not.
         limits.maxEntryBytes = 4000;
         engine::extension::setAssetsLimits(limits);
         server.put("/package.zip", assets_test::makeZip({{"b.txt", "beta"}, {"a.txt", std::string(5000, 'n')}}));
     },
     false, AssetsManager::UNCOMPRESS},
    {"EntryOfAnAbsurdCompressionRatio",
     [](assets_test::Server& server) {
         // No limit is set here, so the defaults must refuse it: 4 << 20 is 4194304 zero bytes,
         // which deflate shrinks to about a thousandth.
         server.put("/package.zip", assets_test::makeZip({{"b.txt", "beta"}, {"a.txt", std::string(4 << 20, '\0')}}));
     },
     false, AssetsManager::UNCOMPRESS},
    {"RefusedPort", [](assets_test::Server&) {}, true, AssetsManager::NETWORK},
};

// The name becomes part of the test's name, so each must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Assets, AssetsManagerFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetsManagerTest, ReleasingTheManagerMidDownloadCancelsItAndNothingArrivesLater) {
    // The endless body states 1 GiB: above the download cap, which would refuse it at once.
    engine::extension::AssetsLimits limits;
    // 2147483648 bytes, twice the stated size. The ull suffix matters: the value doesn't fit a
    // 32-bit int.
    limits.maxDownloadBytes = 2ull << 30;
    engine::extension::setAssetsLimits(limits);
    server_.put("/version", "1.0");
    server_.putEndless("/package.zip");
    makeManager(server_.url("/version"), server_.url("/package.zip"));
    manager_->update();
    // A first percentage proves the transfer is under way, so the release below interrupts a
    // running download.
    ASSERT_TRUE(framesUntil([this] { return !delegate_.progress.empty(); })) << "the download did not start";
    EXPECT_TRUE(delegate_.calls.empty());

    manager_->release(); // the last reference: the update is cancelled and joined
    // Without this, TearDown would release the same manager a second time.
    manager_ = nullptr;
    const std::size_t reports = delegate_.progress.size();
    // The scheduler keeps stepping so that a report still queued at the release would be delivered
    // and counted.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(delegate_.progress.size(), reports) << "nothing delivered after the release";
    EXPECT_TRUE(delegate_.calls.empty());
    // The server notices the dropped connection in its own time, hence a wait of up to 5 seconds.
    EXPECT_TRUE(framesUntil([this] { return server_.endlessAbandoned(); }, 5)) << "the transfer was not stopped";
    EXPECT_EQ(listFiles(storage_.path()), "") << "no temporary file outlives the update";
    engine::extension::setAssetsLimits(engine::extension::AssetsLimits());
}

} // namespace
