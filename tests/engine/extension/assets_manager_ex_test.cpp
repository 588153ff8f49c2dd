// The manifest-driven asset manager against a local server: only changed
// assets fetched, a bad digest that keeps the old files until a retry,
// checks that find nothing or fail, and which manifest counts as local.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/extension/AssetsFiles.h"
#include "engine/extension/AssetsInstall.h"
#include "engine/extension/AssetsLimits.h"
#include "engine/extension/AssetsManager.h"
#include "engine/extension/AssetsSearchPaths.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/extension/assets_manager_fixture.h"
#include "support/assets_test_server.h"

using assets_test::listFiles;
using assets_test::md5;
using assets_test::readFile;
using assets_test::writeFile;
using engine::extension::AssetsManagerEx;
using engine::extension::EventAssetsManagerEx;
using engine::extension::EventListenerAssetsManagerEx;

namespace {

// Digests from md5sum.
const char* const kAlpha = "2c1743a391305fbf367df8e4f069f9f9";
const char* const kBeta = "987bcab01b929eb2c07877b224215c92";
// Digest of "beta2", the body served for b.txt in version 2.0; it has to differ from kBeta,
// because a changed digest is what makes an update fetch the file again.
const char* const kBeta2 = "ee3f131c67a118471f0ad399197497a9";
const char* const kGamma = "05b048d7242cb7b8b57cfa3b1d65ecea";

// One entry of a manifest's asset list. The digest is written as given and not computed from a
// body, so a test can serve "tampered" under the digest of "beta2" and watch the check refuse it.
struct Asset {
    std::string path;
    std::string md5;
    bool zipped = false;
    long size = -1; // "size" when not negative
};

// Joins the JSON by hand without escaping, so versions, paths and digests must hold no quotes or
// backslashes. The package URL ends in "/files/", so asset "c.txt" is requested from the server as
// "/files/c.txt".
std::string manifestText(const std::string& version, const std::string& base, const std::vector<Asset>& assets,
                         bool withVersionUrl = false) {
    std::string text = "{\"version\": \"" + version + "\", \"packageUrl\": \"" + base + "/files/\", " +
                       "\"manifestUrl\": \"" + base + "/project.manifest\", ";
    if (withVersionUrl)
        text += "\"versionUrl\": \"" + base + "/version.manifest\", ";
    // Tests look for the exact text ["res/"], 8 characters long, and replace it to state other
    // search paths. A change to its spelling or spacing here breaks their find and replace.
    text += "\"searchPaths\": [\"res/\"], \"assets\": [";
    // The separator goes before an entry and not after it, so an empty list gives "[]" and nothing
    // has to be cut off at the end.
    for (std::size_t i = 0; i < assets.size(); ++i)
        text += std::string(i ? ", " : "") + "{\"path\": \"" + assets[i].path + "\", \"md5\": \"" + assets[i].md5 +
                "\"" + (assets[i].zipped ? ", \"zipped\": true" : "") +
                (assets[i].size >= 0 ? ", \"size\": " + std::to_string(assets[i].size) : "") + "}";
    return text + "]}";
}

// Keeps a bundle folder beside the storage folder and turns the manager's events into one line of
// text. A test then compares a whole job, with the order of its events, against a string such as
// "3 6:b.txt 8".
class AssetsManagerExTest : public assets_test::ManagerTest<AssetsManagerEx> {
protected:
    std::string base() { return server_.url(""); }

    // Installed state: version 1.0 with a.txt and b.txt, stored in the storage folder.
    void installVersionOne(bool withVersionUrl = false) {
        writeFile(storage_ / "a.txt", "alpha");
        writeFile(storage_ / "b.txt", "beta");
        // The version URL goes into the stored manifest because that is the local one, and a check
        // takes its addresses from there.
        writeFile(storage_ / "project.manifest",
                  manifestText("1.0", base(), {{"a.txt", kAlpha}, {"b.txt", kBeta}}, withVersionUrl));
        // The bundled one is older: the stored copy counts.
        writeFile(bundle_ / "project.manifest", manifestText("0.9", base(), {{"a.txt", kAlpha}}));
    }

    // Replaces manager_ without releasing the one before, so a test that makes several releases
    // each first. The listener reads manager_ when an event comes, not when it is registered, so
    // an event of a manager already let go fails the comparison.
    AssetsManagerEx* makeManager() {
        manager_ = new AssetsManagerEx(bundle_ / "project.manifest", storage_.path());
        auto* listener = EventListenerAssetsManagerEx::create(manager_, [this](EventAssetsManagerEx* event) {
            EXPECT_EQ(event->getAssetsManagerEx(), manager_);
            const int code = event->getEventCode();
            // Progress events go to a list of their own; mixed into the text they would keep a job
            // from comparing equal to one fixed string.
            if (code == EventAssetsManagerEx::UPDATE_PROGRESSION) {
                percents_.push_back(event->getPercent());
                return;
            }
            // An event about one asset is written as code and id, "6:b.txt"; an event about the
            // whole update has no id and stays a bare code, "8".
            std::string entry = std::to_string(code);
            if (!event->getAssetId().empty())
                entry += ":" + event->getAssetId();
            events_ += (events_.empty() ? "" : " ") + entry;
        });
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        return manager_;
    }

    // Until the running job ended (its last event comes with that), then a few quiet frames.
    void finishJob() {
        // The wait can also end because its time ran out, so the state is asked once more. The
        // ASSERT leaves only this helper: the calling test goes on and its own checks then fail
        // too.
        framesUntil([this] { return !manager_->isBusy(); });
        ASSERT_FALSE(manager_->isBusy()) << "the job did not end in time; events: " << events_;
        // The extra frames give a late or doubled event the chance to reach events_, where the
        // comparison of the whole text would show it.
        for (int i = 0; i < 5; ++i)
            frame();
    }
    // Empties the text as it hands it over, so the next comparison covers only what happened since
    // this one.
    std::string takeEvents() {
        std::string all = events_;
        events_.clear();
        return all;
    }
    int state() const { return static_cast<int>(manager_->getState()); }

    assets_test::ScratchFolder bundle_;
    std::string events_;
    std::vector<float> percents_;
};

// The full path of an update. Against the installed 1.0, a.txt keeps its digest, b.txt has a new
// one, and c.txt and the pack are new, so three of the four assets have to be fetched.
TEST_F(AssetsManagerExTest, OnlyChangedAssetsAreFetchedZippedOnesUnpackedAndTheManifestWrittenLast) {
    installVersionOne();
    const std::string pack = assets_test::makeZip({{"res/x.txt", "ex"}, {"res/y.txt", "why"}});
    const std::string remote = manifestText(
        "2.0", base(), {{"a.txt", kAlpha}, {"b.txt", kBeta2}, {"c.txt", kGamma}, {"res/pack.zip", md5(pack), true}});
    server_.put("/project.manifest", remote);
    server_.put("/files/a.txt", "alpha");
    server_.put("/files/b.txt", "beta2");
    server_.put("/files/c.txt", "gamma");
    server_.put("/files/res/pack.zip", pack);
    makeManager();
    ASSERT_NE(manager_->getLocalManifest(), nullptr);
    EXPECT_EQ(manager_->getLocalManifest()->getVersion(), "1.0");

    manager_->checkUpdate();
    finishJob();
    // The check reports the newer version and stops there; nothing is fetched until update() is
    // called.
    EXPECT_EQ(takeEvents(), "3");
    EXPECT_EQ(state(), 7); // NEED_UPDATE
    ASSERT_NE(manager_->getRemoteManifest(), nullptr);
    EXPECT_EQ(manager_->getRemoteManifest()->getVersion(), "2.0");

    manager_->update();
    EXPECT_EQ(state(), 8); // UPDATING
    finishJob();
    // The string fixes the order as well: assets report as the manifest lists them and the end
    // comes last. There is no "3" here because the check before has already reported the new
    // version.
    EXPECT_EQ(takeEvents(), "6:b.txt 6:c.txt 6:res/pack.zip 8");
    EXPECT_EQ(server_.hits("/project.manifest"), 1) << "the checked manifest is used";
    EXPECT_EQ(server_.hits("/files/a.txt"), 0) << "an unchanged digest is not fetched";
    EXPECT_EQ(server_.hits("/files/b.txt"), 1);
    EXPECT_EQ(server_.hits("/files/c.txt"), 1);
    EXPECT_EQ(readFile(storage_ / "a.txt"), "alpha");
    EXPECT_EQ(readFile(storage_ / "b.txt"), "beta2");
    EXPECT_EQ(readFile(storage_ / "c.txt"), "gamma");
    EXPECT_EQ(readFile(storage_ / "res/x.txt"), "ex");
    EXPECT_EQ(readFile(storage_ / "res/y.txt"), "why");
    // The stored manifest is compared with the served text as a whole, so it must be kept as it
    // came and not written anew from the parsed values.
    EXPECT_EQ(readFile(storage_ / "project.manifest"), remote);
    EXPECT_EQ(listFiles(storage_.path()), "a.txt|b.txt|c.txt|project.manifest|res/x.txt|res/y.txt")
        << "the archive is not kept and no staging is left";
    EXPECT_EQ(state(), 9); // UP_TO_DATE
    EXPECT_EQ(manager_->getLocalManifest()->getVersion(), "2.0");
    ASSERT_FALSE(percents_.empty());
    // Progress may stand still between two events but must not fall back, also when the job goes
    // on from one asset to the next.
    for (std::size_t i = 1; i < percents_.size(); ++i)
        EXPECT_LE(percents_[i - 1], percents_[i]);
    EXPECT_FLOAT_EQ(percents_.back(), 100);

    // Another manager on the same folder starts from the stored copy.
    auto* again = new AssetsManagerEx(bundle_ / "project.manifest", storage_.path());
    // The bundled manifest still says 0.9, so 2.0 can only come from the copy that the update
    // stored.
    EXPECT_EQ(again->getLocalManifest()->getVersion(), "2.0");
    again->release();
}

TEST_F(AssetsManagerExTest, AnInstalledUpdateSearchesItsFoldersFirstNowAndAtTheNextStartAndDropsOldFiles) {
    installVersionOne();
    auto* files = engine::FileUtils::getInstance();
    // The game's own res/card.txt, found before the update.
    writeFile(bundle_ / "res/card.txt", "bundled");
    files->setSearchPaths({bundle_ / "res/"});
    const std::vector<std::string> startupPaths = files->getSearchPaths();
    EXPECT_EQ(files->fullPathForFilename("card.txt"), bundle_ / "res/card.txt");

    // Version 2 drops b.txt, brings res/card.txt and searches res/ and the storage folder itself.
    std::string remote = manifestText("2.0", base(), {{"a.txt", kAlpha}, {"res/card.txt", md5("updated")}});
    // Adds "" to the search paths, which stands for the storage folder itself; a.txt lies there
    // directly and is found through it further down.
    remote.replace(remote.find("[\"res/\"]"), 8, "[\"res/\", \"\"]");
    server_.put("/project.manifest", remote);
    server_.put("/files/res/card.txt", "updated");
    makeManager();
    // Called without a check before it, update() checks first by itself, which is why the events
    // begin with "3".
    manager_->update();
    finishJob();
    EXPECT_EQ(takeEvents(), "3 6:res/card.txt 8");
    // Both folders hold a res/card.txt, so this passes only if the update's folders come before
    // the bundled one.
    EXPECT_EQ(files->fullPathForFilename("card.txt"), storage_ / "res/card.txt");
    EXPECT_EQ(files->fullPathForFilename("a.txt"), storage_ / "a.txt");
    EXPECT_EQ(readFile(storage_ / "b.txt"), "<missing>") << "the new manifest dropped it";
    EXPECT_EQ(readFile(storage_ / "a.txt"), "alpha");

    // The next start: the default search paths, then what the start-up applies before any script.
    files->setSearchPaths(startupPaths);
    // Shows that setting the paths really took the update's folders out; without this, the lookup
    // after applySavedSearchPaths() would prove nothing about the record.
    EXPECT_EQ(files->fullPathForFilename("card.txt"), bundle_ / "res/card.txt");
    engine::extension::applySavedSearchPaths();
    EXPECT_EQ(files->fullPathForFilename("card.txt"), storage_ / "res/card.txt");
    // The expected order is the update's folders as its manifest lists them, with "" turned into
    // the storage folder and a closing slash, and then the start-up paths unchanged.
    std::vector<std::string> expected{storage_ / "res/", storage_.path() + "/"};
    expected.insert(expected.end(), startupPaths.begin(), startupPaths.end());
    EXPECT_EQ(files->getSearchPaths(), expected);
}

// Two failures on one manager, one before any asset is requested and one while an asset arrives.
// After both, the files, the search paths and the record must be as before.
TEST_F(AssetsManagerExTest, ASearchPathLeavingTheStorageOrAFailedUpdateChangesNothing) {
    installVersionOne();
    auto* files = engine::FileUtils::getInstance();
    // The list is read back after it is set, so the later comparison holds whatever the engine
    // itself keeps in an empty list.
    files->setSearchPaths({});
    const std::vector<std::string> before = files->getSearchPaths();
    const std::string record = fileSearch_.writable() / engine::extension::kSavedSearchPathsFile;
    // A search path that leads out refuses the whole update.
    std::string escaping = manifestText("2.0", base(), {{"a.txt", kAlpha}, {"c.txt", kGamma}});
    // From the storage folder, "res/../../elsewhere/" goes one level down and two up, so it ends
    // beside the storage folder. The valid "res/" next to it does not save the manifest.
    escaping.replace(escaping.find("[\"res/\"]"), 8, "[\"res/\", \"res/../../elsewhere/\"]");
    server_.put("/project.manifest", escaping);
    server_.put("/files/c.txt", "gamma");
    makeManager();
    manager_->update();
    finishJob();
    // The same code as for a manifest that is not JSON: the refusal comes while the manifest is
    // read, so c.txt is never requested.
    EXPECT_EQ(takeEvents(), "2");
    EXPECT_EQ(server_.hits("/files/c.txt"), 0);
    // An asset that fails: nothing installed, dropped files kept, no search path.
    server_.put("/project.manifest", manifestText("2.0", base(), {{"a.txt", kAlpha}, {"c.txt", kGamma}}));
    server_.put("/files/c.txt", "tampered");
    manager_->update();
    finishJob();
    // The served "tampered" does not match the digest of "gamma". The same manager takes a new
    // update after the refused one, with no reset between them.
    EXPECT_EQ(takeEvents(), "3 7:c.txt 9");
    // b.txt matters most here: the 2.0 manifest no longer lists it, so it would be gone had the
    // update dropped old files before all new ones were verified.
    for (const std::string& name : {std::string("b.txt"), std::string("a.txt")})
        EXPECT_NE(readFile(storage_ / name), "<missing>") << name;
    EXPECT_EQ(files->getSearchPaths(), before);
    EXPECT_EQ(readFile(record), "<missing>");
}

// One asset of two fails. The good one is kept aside and not installed, and the retry completes
// the update with a single further request.
TEST_F(AssetsManagerExTest, ABadDigestKeepsTheOldFilesAndARetryFetchesOnlyWhatFailed) {
    installVersionOne();
    const std::string remote = manifestText("2.0", base(), {{"a.txt", kAlpha}, {"b.txt", kBeta2}, {"c.txt", kGamma}});
    server_.put("/project.manifest", remote);
    server_.put("/files/b.txt", "tampered");
    server_.put("/files/c.txt", "gamma");
    makeManager();
    manager_->update();
    finishJob();
    // A failed asset does not stop the ones after it: c.txt still arrives and is verified, and
    // only then does the update end as failed.
    EXPECT_EQ(takeEvents(), "3 7:b.txt 6:c.txt 9");
    EXPECT_EQ(state(), 10); // FAIL_TO_UPDATE
    ASSERT_EQ(manager_->getFailedAssets().size(), 1u);
    EXPECT_EQ(manager_->getFailedAssets()[0], "b.txt");
    EXPECT_EQ(readFile(storage_ / "b.txt"), "beta");
    EXPECT_EQ(readFile(storage_ / "c.txt"), "<missing>") << "nothing moves in before every asset arrived";
    EXPECT_EQ(manager_->getLocalManifest()->getVersion(), "1.0");
    EXPECT_NE(readFile(storage_ / "project.manifest"), remote);

    server_.put("/files/b.txt", "beta2");
    manager_->downloadFailedAssets();
    finishJob();
    // The retry goes straight to the failed asset: no new version is reported again, and c.txt
    // brings no second event because it was verified in the first round.
    EXPECT_EQ(takeEvents(), "6:b.txt 8");
    EXPECT_EQ(server_.hits("/files/b.txt"), 2);
    EXPECT_EQ(server_.hits("/files/c.txt"), 1) << "the verified asset waited";
    EXPECT_EQ(readFile(storage_ / "b.txt"), "beta2");
    EXPECT_EQ(readFile(storage_ / "c.txt"), "gamma");
    EXPECT_EQ(readFile(storage_ / "project.manifest"), remote);
    EXPECT_EQ(listFiles(storage_.path()), "a.txt|b.txt|c.txt|project.manifest");
    EXPECT_EQ(state(), 9);
}

TEST_F(AssetsManagerExTest, AZippedAssetWithAnEscapingEntryFailsTheUpdateWhole) {
    installVersionOne();
    // The pack's digest is stated correctly below, so only the entry's path can fail it. From the
    // files folder inside a staging folder, three levels up lead beside the storage folder, which
    // is where the test looks for the escaped file.
    const std::string pack = assets_test::makeZip({{"res/x.txt", "ex"}, {"../../../escaped-ex.txt", "out"}});
    server_.put("/project.manifest",
                manifestText("2.0", base(), {{"c.txt", kGamma}, {"res/pack.zip", md5(pack), true}}));
    server_.put("/files/c.txt", "gamma");
    server_.put("/files/res/pack.zip", pack);
    makeManager();
    manager_->update();
    finishJob();
    // The pack fails with 10 and not 7, since it arrived with the right digest and was refused
    // when unpacked. Its harmless res/x.txt and the verified c.txt are held back with it.
    EXPECT_EQ(takeEvents(), "3 6:c.txt 10:res/pack.zip 9");
    EXPECT_EQ(readFile(storage_ / "c.txt"), "<missing>");
    EXPECT_EQ(readFile(storage_ / "res/x.txt"), "<missing>");
    EXPECT_EQ(readFile(storage_.path() + "/../escaped-ex.txt"), "<missing>");
    EXPECT_EQ(manager_->getLocalManifest()->getVersion(), "1.0");

    // Releasing the manager takes the verified assets it kept for a retry.
    manager_->release();
    manager_ = nullptr;
    EXPECT_EQ(listFiles(storage_.path()), "a.txt|b.txt|project.manifest");
}

// One check and its outcome. The table is built before a test has its server, so serve receives
// the base address as an argument when the test runs.
struct CheckCase {
    const char* name;
    std::function<void(assets_test::Server&, const std::string& base)> serve;
    bool withVersionUrl;
    const char* events;
    int state;
    int manifestHits;
};

class AssetsManagerExChecks : public AssetsManagerExTest, public ::testing::WithParamInterface<CheckCase> {};

// A check only asks and reports: whatever the answer, the storage folder must hold the same three
// files afterwards.
TEST_P(AssetsManagerExChecks, EndWithOneEventAndTheirState) {
    installVersionOne(GetParam().withVersionUrl);
    GetParam().serve(server_, base());
    makeManager();
    manager_->checkUpdate();
    finishJob();
    EXPECT_EQ(takeEvents(), GetParam().events);
    EXPECT_EQ(state(), GetParam().state);
    EXPECT_EQ(server_.hits("/project.manifest"), GetParam().manifestHits);
    EXPECT_EQ(listFiles(storage_.path()), "a.txt|b.txt|project.manifest");
}

// The hit count tells which way a check went. With a version URL whose file answers 1.0, the
// manifest is not requested at all; when that file is missing, the manifest is requested once in
// its place.
const CheckCase kChecks[] = {
    {"VersionFileSaysUpToDate",
     [](assets_test::Server& server, const std::string&) { server.put("/version.manifest", "{\"version\": \"1.0\"}"); },
     true, "4", 9, 0},
    {"VersionFileMissingFallsBackToTheManifest",
     [](assets_test::Server& server, const std::string& base) {
         server.put("/project.manifest", manifestText("1.1", base, {}));
     },
     true, "3", 7, 1},
    {"SameManifestVersion",
     [](assets_test::Server& server, const std::string& base) {
         // The asset list is empty and so differs from the installed one, yet the answer is "up to
         // date": versions decide, not the lists.
         server.put("/project.manifest", manifestText("1.0", base, {}));
     },
     false, "4", 9, 1},
    {"ManifestNotFound", [](assets_test::Server&, const std::string&) {}, false, "1", 0, 1},
    {"ManifestNotJson",
     [](assets_test::Server& server, const std::string&) { server.put("/project.manifest", "{\"version\": "); }, false,
     "2", 0, 1},
    {"ManifestPathEscaping",
     [](assets_test::Server& server, const std::string& base) {
         // One level down and two up leaves the storage folder, so the whole manifest is refused
         // although the digest is well formed.
         server.put("/project.manifest", manifestText("2.0", base, {{"res/../../x.txt", kAlpha}}));
     },
     false, "2", 0, 1},
    {"ManifestPathAbsolute",
     [](assets_test::Server& server, const std::string& base) {
         server.put("/project.manifest", manifestText("2.0", base, {{"/etc/x.txt", kAlpha}}));
     },
     false, "2", 0, 1},
};

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Assets, AssetsManagerExChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetsManagerExTest, TheLocalManifestIsTheStoredCopyUnlessTheBundledOneIsNewer) {
    struct Case {
        const char* bundled;
        const char* stored;
        const char* local;
    };
    // Version parts compare as numbers: 1.10 is newer than 1.2, where a text comparison would say
    // the opposite. With equal leading parts the longer one wins, so 1.2.0 beats 1.2. A null
    // pointer means that the file is not written.
    const Case cases[] = {
        {"1.2", "1.10", "1.10"}, {"1.10", "1.9", "1.10"}, {"1.2.0", "1.2", "1.2.0"},
        {"2.0", nullptr, "2.0"}, {nullptr, "1.0", "1.0"}, {"1.0", "1.0", "stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bundled ? c.bundled : "-") + " / " + (c.stored ? c.stored : "-"));
        assets_test::ScratchFolder storage, bundle;
        if (c.bundled)
            writeFile(bundle / "project.manifest", manifestText(c.bundled, "bundled", {}));
        if (c.stored)
            writeFile(storage / "project.manifest", manifestText(c.stored, "stored", {}));
        auto* manager = new AssetsManagerEx(bundle / "project.manifest", storage.path());
        ASSERT_NE(manager->getLocalManifest(), nullptr);
        // With 1.0 on both sides the version cannot tell the copies apart, so the package URL
        // does: the stored manifest was made with the base "stored". An equal version keeps the
        // stored copy.
        if (std::string(c.local) == "stored")
            EXPECT_EQ(manager->getLocalManifest()->getPackageUrl(), "stored/files/");
        else
            EXPECT_EQ(manager->getLocalManifest()->getVersion(), c.local);
        manager->release();
    }
    // Neither: there is no local manifest, and a check says so a frame later.
    makeManager();
    EXPECT_EQ(manager_->getLocalManifest(), nullptr);
    manager_->update();
    // The failure is known at once but must not be delivered from inside update(); the event comes
    // with a later frame.
    EXPECT_EQ(events_, "");
    finishJob();
    EXPECT_EQ(takeEvents(), "0");
}

TEST_F(AssetsManagerExTest, ReleasingTheManagerMidDownloadDeliversNothingMore) {
    installVersionOne();
    server_.put("/project.manifest", manifestText("2.0", base(), {{"c.txt", kGamma}}));
    // A body without an end keeps the download running, so the release below is sure to fall in
    // the middle of it.
    server_.putEndless("/files/c.txt");
    makeManager();
    manager_->update();
    framesUntil([this] { return server_.hits("/files/c.txt") != 0; });
    ASSERT_EQ(server_.hits("/files/c.txt"), 1);
    manager_->release();
    manager_ = nullptr;
    const std::string before = events_;
    // The listener is still registered, so anything the stopped download delivered during these
    // frames would change events_.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(events_, before);
    EXPECT_EQ(listFiles(storage_.path()), "a.txt|b.txt|project.manifest");
}

} // namespace

namespace {

// Each bound refuses the asset it applies to, while it downloads or before it
// is unpacked; nothing of the update is installed.
TEST_F(AssetsManagerExTest, WhatPassesABoundFailsItsAssetAndInstallsNothing) {
    using engine::extension::AssetsLimits;
    // The second entry is 4 << 20, or 4,194,304, zero bytes, which pack down to very little. That
    // case runs with the default limits, so the ratio alone has to refuse it.
    const std::string pack = assets_test::makeZip({{"res/x.txt", "ex"}, {"res/zeros.bin", std::string(4 << 20, '\0')}});
    // 5000 bytes against the cap of 4000 set in its case.
    const std::string big = assets_test::makeZip({{"res/big.txt", std::string(5000, 'n')}});
    const struct {
        const char* name;
        // The first value bounds an asset that states no size and the second an unpacked entry;
        // empty braces keep the defaults. In the first case the asset's own stated size is the
        // bound: 4, while "gamma" has 5 bytes.
        AssetsLimits limits;
        std::function<void(assets_test::Server&)> serve;
        Asset asset;
        const char* events;
    } cases[] = {
        {"an asset larger than its stated size",
         {},
         [](assets_test::Server& server) { server.put("/files/c.txt", "gamma"); },
         {"c.txt", kGamma, false, 4},
         "3 7:c.txt 9"},
        {"an entry past the entry cap",
         {256u << 20, 4000, 500},
         [&big](assets_test::Server& server) { server.put("/files/res/pack.zip", big); },
         {"res/pack.zip", md5(big), true},
         "3 10:res/pack.zip 9"},
        {"an entry of an absurd compression ratio",
         {},
         [&pack](assets_test::Server& server) { server.put("/files/res/pack.zip", pack); },
         {"res/pack.zip", md5(pack), true},
         "3 10:res/pack.zip 9"},
        {"an endless asset of no stated size",
         {64 * 1024, 256u << 20, 500},
         [](assets_test::Server& server) { server.putEndless("/files/c.txt"); },
         {"c.txt", kGamma},
         "3 7:c.txt 9"},
    };
    // Once is enough for all cases: none of them may install anything, so each finds version 1.0
    // as the one before left it.
    installVersionOne();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are shared by the whole process, not kept per manager, so they are set before
        // the manager of this case starts its work.
        engine::extension::setAssetsLimits(c.limits);
        c.serve(server_);
        server_.put("/project.manifest", manifestText("2.0", base(), {c.asset}));
        makeManager();
        manager_->update();
        finishJob();
        EXPECT_EQ(takeEvents(), c.events);
        EXPECT_EQ(manager_->getLocalManifest()->getVersion(), "1.0");
        manager_->release();
        manager_ = nullptr;
        EXPECT_EQ(listFiles(storage_.path()), "a.txt|b.txt|project.manifest");
    }
    // The server learns that the client hung up only some time after the job ended, so frames run
    // until it does or the wait gives up.
    EXPECT_TRUE(framesUntil([this] { return server_.endlessAbandoned(); }, 5))
        << "the endless asset was given up while it came";
    // Puts the defaults back; otherwise later tests in this process would run with the small bound
    // of the last case.
    engine::extension::setAssetsLimits(AssetsLimits());
}

TEST_F(AssetsManagerExTest, StagingFoldersLeftByGoneUpdatesGoWhenAManagerStarts) {
    installVersionOne();
    // This process is alive, so its pid alone would protect the folder. The manager must also see
    // that no running update of this process holds it.
    const std::string own = std::to_string(getpid());
    // pid 1 lives; no pid is that high; this process's own, unregistered, was given up.
    for (const std::string& name :
         std::vector<std::string>{".assets-staging-1-aaaaaa", ".assets-staging-999999999-bbbbbb",
                                  ".assets-staging-cccccc", ".assets-update-" + own + "-dddddd", "keep-me"})
        writeFile(storage_ / (name + "/files/x.txt"), "left");
    // Made through the engine and not by hand, so it counts as in use by this process, unlike the
    // folder with the same pid above.
    const std::string inUse = engine::extension::makeStagingFolder(storage_.path(), ".assets-staging-");
    ASSERT_FALSE(inUse.empty());
    makeManager();
    // Of the folders written by hand, only the one of the living pid 1 and the one without a
    // staging name stay. A staging name without any pid counts as left over.
    EXPECT_EQ(listFiles(storage_.path()),
              ".assets-staging-1-aaaaaa/files/x.txt|a.txt|b.txt|keep-me/files/x.txt|project.manifest");
    // Asked separately, because the folder is empty and a list of files does not show it.
    EXPECT_TRUE(std::filesystem::is_directory(inUse)) << "a staging folder of a running update stays";
    engine::extension::removeTree(inUse);
}

} // namespace

namespace {

// What an update or the record names is capped per storage, and folders that
// do not exist are neither searched nor recorded.
class AssetsSearchPathCaps : public AssetsManagerExTest {
protected:
    // The sink keeps only the lines about ignored search paths, so other logging cannot disturb
    // the counts. The start-up list is read back after it is set, since the engine may keep
    // entries of its own.
    void SetUp() override {
        AssetsManagerExTest::SetUp();
        sink_ = engine::addLogSink([this](const std::string& line) {
            if (line.find("search paths of updates") != std::string::npos)
                lines_.push_back(line);
        });
        engine::FileUtils::getInstance()->setSearchPaths({});
        startup_ = engine::FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        engine::removeLogSink(sink_);
        AssetsManagerExTest::TearDown();
    }
    // The search paths in front of the start-up ones.
    std::vector<std::string> added() const {
        // Cuts the start-up paths off the end by their number. This needs them to be still there,
        // behind whatever was put in front.
        std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
        paths.resize(paths.size() - startup_.size());
        return paths;
    }
    static std::string withSearchPaths(std::string manifest, const std::vector<std::string>& paths) {
        std::string list;
        for (const std::string& path : paths)
            list += (list.empty() ? "\"" : ", \"") + path + "\"";
        // Works only on text from manifestText, whose 8 characters ["res/"] it replaces. An empty
        // path is written as "" and still counts as an entry, so the commas stay right.
        return manifest.replace(manifest.find("[\"res/\"]"), 8, "[" + list + "]");
    }
    std::string record() const { return readFile(fileSearch_.writable() / engine::extension::kSavedSearchPathsFile); }

    int sink_ = 0;
    std::vector<std::string> lines_;
    std::vector<std::string> startup_;
};

TEST_F(AssetsSearchPathCaps, AnUpdateAddsOnlyFoldersThatExistAndNoMoreThanTheCap) {
    installVersionOne();
    // 20,000 folders that do not exist between two that do.
    std::vector<std::string> missing{"res/"};
    // With "res/" before and "" after them, the list has 20,002 entries. The last one must still
    // be added, which shows that missing folders do not use up places under the cap.
    for (int i = 0; i < 20000; ++i)
        missing.push_back("nowhere/" + std::to_string(i) + "/");
    missing.push_back("");
    server_.put("/project.manifest",
                withSearchPaths(manifestText("2.0", base(), {{"res/card.txt", md5("card")}}), missing));
    server_.put("/files/res/card.txt", "card");
    makeManager();
    manager_->update();
    finishJob();
    EXPECT_EQ(takeEvents(), "3 6:res/card.txt 8");
    EXPECT_EQ(added(), (std::vector<std::string>{storage_ / "res/", storage_.path() + "/"}));
    // The record keeps the paths relative to the storage folder, as the manifest wrote them, and
    // leaves out the missing ones.
    EXPECT_NE(record().find("\"searchPaths\":[\"res/\",\"\"]"), std::string::npos) << record();
    // lines_[0] is read only if the check fails, and then the list is not empty.
    EXPECT_TRUE(lines_.empty()) << lines_[0];

    // 40 folders that exist: the first 32 are searched, one line tells.
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> folders, first;
    for (int i = 0; i < 40; ++i) {
        const std::string folder = "d" + std::to_string(100 + i) + "/";
        entries.push_back({folder + "x.txt", "x"});
        folders.push_back(folder);
        // Collects d100/ to d131/, the first 32 in the manifest's order; the cap keeps the front
        // of the list and drops the end.
        if (first.size() < engine::extension::kStorageSearchPathsLimit)
            first.push_back(storage_ / folder);
    }
    const std::string pack = assets_test::makeZip(entries);
    server_.put("/project.manifest",
                withSearchPaths(manifestText("3.0", base(), {{"pack.zip", md5(pack), true}}), folders));
    server_.put("/files/pack.zip", pack);
    // Takes out the folders of version 2.0, so that added() shows only what the next update puts
    // in front.
    engine::FileUtils::getInstance()->setSearchPaths({});
    manager_->update();
    finishJob();
    EXPECT_EQ(takeEvents(), "3 6:pack.zip 8");
    EXPECT_EQ(added(), first);
    // One line for all ignored paths together, with their number: 40 - 32 = 8.
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("8 search paths ignored"), std::string::npos) << lines_[0];
}

TEST_F(AssetsSearchPathCaps, TheRecordPutsNoMoreThanTheCapOfOneStorageInFront) {
    std::string paths;
    std::vector<std::string> first;
    for (int i = 0; i < 100; ++i) {
        const std::string folder = "f" + std::to_string(i) + "/";
        // The folders have to exist, or they would be skipped as missing and the cap would not be
        // reached.
        std::filesystem::create_directories(storage_ / folder);
        paths += (i ? ",\"" : "\"") + folder + "\"";
        if (first.size() < engine::extension::kStorageSearchPathsLimit)
            first.push_back(storage_ / folder);
    }
    // Written by hand, since an update records no more than it may search. Reading must hold the
    // cap by itself: of 100 paths 32 are used, and the one log line names the other 68.
    writeFile(fileSearch_.writable() / engine::extension::kSavedSearchPathsFile,
              "{\"storages\": [{\"storage\": \"" + storage_.path() + "/\", \"searchPaths\": [" + paths + "]}]}");
    engine::extension::applySavedSearchPaths();
    EXPECT_EQ(added(), first);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("68 search paths ignored"), std::string::npos) << lines_[0];
}

} // namespace

namespace {

// A commit that a kill cut after the record named it: the next start moves
// the rest in, drops what the update dropped and forgets the commit; until
// then no manager takes its staging folder for stale.
TEST_F(AssetsManagerExTest, ACommittedInstallIsFinishedAtTheNextStart) {
    installVersionOne();
    writeFile(storage_ / "old.txt", "dropped by 2.0");
    // No process has this pid, so the folder looks abandoned by its name; only the record tells
    // that its files are still needed.
    const std::string name = ".assets-staging-999999999-abcdef";
    const std::string remote = manifestText("2.0", base(), {{"a.txt", kAlpha}, {"b.txt", kBeta2}, {"c.txt", kGamma}});
    writeFile(storage_ / "b.txt", "beta2"); // moved in before the kill
    writeFile(storage_ / (name + "/files/c.txt"), "gamma");
    // The manifest does not list this file, as with one unpacked from a zipped asset. All that
    // lies under files/ moves in, not only the listed assets.
    writeFile(storage_ / (name + "/files/res/d.txt"), "delta");
    writeFile(storage_ / (name + "/manifest"), remote);
    // Names in this list end with a zero byte. The length 8 is the 7 characters of old.txt and
    // that byte, which a plain string literal would lose.
    writeFile(storage_ / (name + "/dropped"), std::string("old.txt\0", 8));
    const std::string record = fileSearch_.writable() / engine::extension::kSavedSearchPathsFile;
    writeFile(record, "{\"storages\": [{\"storage\": \"" + storage_.path() + "/\", \"searchPaths\": [\"res/\"], " +
                          "\"install\": {\"staging\": \"" + name + "\", \"manifest\": \"project.manifest\"}}]}");

    // Given the record and the storage folder, this finds the staging folder of an unfinished
    // commit. Its result is what the clean-up below is told to spare.
    EXPECT_EQ(engine::extension::committedStagingFolder(record, storage_.path() + "/"), storage_ / name);
    EXPECT_EQ(engine::extension::removeStaleStagingFolders(storage_.path() + "/", storage_ / name), 0)
        << "its process is gone, but its files wait to move in";

    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({});
    // Finishes the commit before it sets the search paths, so res/, which came only with the moved
    // files, already exists when missing folders are left out.
    engine::extension::applySavedSearchPaths();
    EXPECT_EQ(listFiles(storage_.path()), "a.txt|b.txt|c.txt|project.manifest|res/d.txt");
    EXPECT_EQ(readFile(storage_ / "project.manifest"), remote);
    // The commit must leave the record once it is done; its staging folder is gone by then.
    EXPECT_EQ(readFile(record).find("install"), std::string::npos) << readFile(record);
    EXPECT_EQ(files->fullPathForFilename("d.txt"), storage_ / "res/d.txt");
    makeManager();
    EXPECT_EQ(manager_->getLocalManifest()->getVersion(), "2.0");
}

// Staging and manifest must be plain names inside the storage folder: a path with a folder in it,
// a missing manifest or a value of the wrong type makes the whole record unreadable, not just that
// part.
TEST(AssetsSearchPathRecord, ACommittedInstallNamesTwoFilesOfItsStorageFolder) {
    const std::string start = "{\"storages\": [{\"storage\": \"/p/\", \"searchPaths\": [\"\"]";
    const struct {
        const char* install;
        bool read;
    } cases[] = {
        {"", true}, // as games recorded before installs were committed
        {", \"install\": {\"staging\": \".assets-staging-1-abcdef\", \"manifest\": \"project.manifest\"}", true},
        {", \"install\": {\"staging\": \"../elsewhere\", \"manifest\": \"project.manifest\"}", false},
        {", \"install\": {\"staging\": \".assets-staging-1-abcdef\", \"manifest\": \"res/project.manifest\"}", false},
        {", \"install\": {\"staging\": \".assets-staging-1-abcdef\"}", false},
        {", \"install\": [\"\"]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.install);
        // The start leaves a storage entry open and each install text brings its own leading
        // comma, so the same closing brackets fit every case, the empty one too.
        const std::string text = start + c.install + "}]}";
        std::vector<engine::extension::SavedStorage> storages;
        std::string error;
        EXPECT_EQ(engine::extension::readSavedSearchPaths(text.data(), text.size(), storages, error), c.read) << error;
        if (!c.read)
            continue;
        ASSERT_EQ(storages.size(), 1u);
        // Writing and reading again must keep both names. For the record without an install both
        // stay empty, so an older record does not gain a commit.
        const std::string again = engine::extension::savedSearchPathsText(storages);
        std::vector<engine::extension::SavedStorage> back;
        ASSERT_TRUE(engine::extension::readSavedSearchPaths(again.data(), again.size(), back, error));
        EXPECT_EQ(back[0].installStaging, storages[0].installStaging);
        EXPECT_EQ(back[0].installManifest, storages[0].installManifest);
    }
}

} // namespace
