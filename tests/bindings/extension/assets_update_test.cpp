// A script drives a manifest update against a local server and hears its
// events, in order, on the main thread.

#include <chrono>
#include <string>
#include <thread>

#include "bindings/manual/extension/module.h"
#include "tests/bindings/manual_fixture.h"
#include "support/assets_test_server.h"

namespace {

// The server and both folders are members, so they are built before SetUp and destroyed after
// TearDown: the manager is released while they still exist. bundle_ holds the manifest the script
// starts from, storage_ receives what is downloaded.
class AssetsUpdateScript : public manual_test::ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        lua_engine_extension_openModule(L);
    }
    void TearDown() override {
        // The script itself retained the manager, so it must also release it. The guard covers a
        // test that failed before creating one.
        run("if manager then manager:release() end; manager = nil; listener = nil");
        drain();
        ManualTest::TearDown();
    }
    // Frames until the script heard the end of the job.
    bool runUntilEnded() {
        // The transfer runs in real time, not in stepped frames, so the limit is a wall clock one.
        // After 15 seconds the test fails instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            tick(1.0f / 60.0f);
            if (eval("ended") == "true")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    assets_test::ScopedFileSearch fileSearch_;
    assets_test::Server server_;
    assets_test::ScratchFolder storage_;
    assets_test::ScratchFolder bundle_;
};

TEST_F(AssetsUpdateScript, AScriptListenerHearsTheNewVersionEachAssetAndTheEndInOrder) {
    const std::string base = server_.url("");
    // Built once, so that the bytes served and the md5 written into the manifest belong to the
    // same archive.
    const std::string pack = assets_test::makeZip({{"res/card.txt", "ace"}});
    server_.put("/files/a.txt", "alpha");
    server_.put("/files/res/pack.zip", pack);
    // packageUrl plus an asset's path must give a path put on the server above: "/files/" and
    // "a.txt" make "/files/a.txt". The bundled manifest has version 1.0 and no assets, so both
    // entries count as new.
    server_.put("/project.manifest",
                "{\"version\": \"2.0\", \"packageUrl\": \"" + base + "/files/\", \"manifestUrl\": \"" + base +
                    "/project.manifest\", \"searchPaths\": [\"res/\"], " +
                    "\"assets\": [{\"path\": \"a.txt\", \"md5\": \"2c1743a391305fbf367df8e4f069f9f9\"}, " +
                    "{\"path\": \"res/pack.zip\", \"md5\": \"" + assets_test::md5(pack) + "\", \"zipped\": true}]}");
    assets_test::writeFile(bundle_ / "project.manifest", "{\"version\": \"1.0\", \"manifestUrl\": \"" + base +
                                                             "/project.manifest\", \"assets\": []}");
    ASSERT_EQ("", run("bundle = '" + bundle_ / "project.manifest" + "'; storage = '" + storage_.path() + "'"));
    // Progress events, code 5, are kept apart because their number is not fixed; they would make
    // the exact comparison of got impossible. An event without an asset id is recorded as its bare
    // code.
    ASSERT_EQ("", run(R"(
        got, percents, ended = {}, {}, false
        manager = cc.AssetsManagerEx:create(bundle, storage)
        manager:retain()
        listener = cc.EventListenerAssetsManagerEx:create(manager, function(event)
            local code = event:getEventCode()
            if code == 5 then
                percents[#percents + 1] = event:getPercent()
                return
            end
            local id = event:getAssetId()
            got[#got + 1] = id ~= '' and (code .. ':' .. id) or tostring(code)
            ended = ({[0] = true, [1] = true, [2] = true, [4] = true, [8] = true, [9] = true})[code] == true
            sameManager = event:getAssetsManagerEx() == manager
        end)
        cc.Director:getInstance():getEventDispatcher():addEventListenerWithFixedPriority(listener, 1)
        manager:update()
    )"));
    EXPECT_EQ("", eval("table.concat(got, ' ')")) << "nothing inside update";
    ASSERT_TRUE(runUntilEnded()) << eval("table.concat(got, ' ')");
    EXPECT_EQ("3 6:a.txt 6:res/pack.zip 8", eval("table.concat(got, ' ')"));
    EXPECT_EQ("true", eval("sameManager"));
    EXPECT_EQ("100", eval("percents[#percents]"));
    EXPECT_EQ("9 2.0 res/", eval("manager:getState() .. ' ' .. manager:getLocalManifest():getVersion() .. ' ' .. "
                                 "manager:getLocalManifest():getSearchPaths()[1]"));
    // The archive entry "res/card.txt" is found under the storage root, not below the archive's
    // own "res/" folder.
    EXPECT_EQ(assets_test::readFile(storage_ / "res/card.txt"), "ace");
    EXPECT_EQ(assets_test::readFile(storage_ / "a.txt"), "alpha");

    // Up to date now: a check ends at once with code 4.
    ASSERT_EQ("", run("got, ended = {}, false; manager:checkUpdate()"));
    // ended was set back to false together with got; otherwise this would return after one frame
    // on the first job's result.
    ASSERT_TRUE(runUntilEnded()) << eval("table.concat(got, ' ')");
    EXPECT_EQ("4", eval("table.concat(got, ' ')"));
}

} // namespace
