// The touch functions of cc.Node and cc.LuaLoadChunksFromZIP.

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "touch_fixture.h"

namespace touch_test {
namespace {

using NodeFunctionsTest = TouchScriptTest;

std::vector<std::string> touchableNames() {
    std::vector<std::string> names;
    // The lookup uses getInstanceIfAny, so asking for names never creates a manager. With no
    // manager the result is an empty list. Otherwise the names come back in the manager's own
    // order, which the registration test compares exactly.
    if (LuaTouchEventManager* manager = LuaTouchEventManager::getInstanceIfAny())
        for (LuaEventNode* eventNode : manager->getTouchableNodes())
            names.push_back(eventNode->getNode()->getName());
    return names;
}

TEST_F(NodeFunctionsTest, GettersOfANodeWithoutTouchStateCreateNothing) {
    ASSERT_EQ(run("T.n = cc.Node:create()"), "");
    // With no event node to ask, the getters answer from fixed values: mode 1 and false for the
    // three flags.
    EXPECT_EQ(eval("T.n:getTouchMode()"), "1");
    EXPECT_EQ(eval("T.n:isTouchEnabled()"), "false");
    EXPECT_EQ(eval("T.n:isTouchSwallowEnabled()"), "false");
    EXPECT_EQ(eval("T.n:isTouchCaptureEnabled()"), "false");
    // Switching touch off and removing touch state have nothing to undo here, so neither may
    // create an event node. The null manager on the next line proves it.
    ASSERT_EQ(run("T.n:setTouchEnabled(false) T.n:removeTouchEvent()"), "");
    EXPECT_EQ(LuaNodeManager::getInstanceIfAny(), nullptr);

    // Any setter but touch creates the event node with its defaults, unregistered.
    ASSERT_EQ(run("T.n:setTouchSwallowEnabled(false)"), "");
    EXPECT_EQ(eval("T.n:isTouchEnabled()"), "false");
    EXPECT_EQ(eval("T.n:isTouchSwallowEnabled()"), "false");
    // Capture tells the two states apart: it reads false while no event node exists and true once
    // one was created with its defaults.
    EXPECT_EQ(eval("T.n:isTouchCaptureEnabled()"), "true");
    EXPECT_EQ(eval("T.n:getTouchMode()"), "1");
    EXPECT_EQ(touchableCount(), 0u);
    ASSERT_EQ(run("T.n:setTouchCaptureEnabled()"), ""); // a missing flag reads false
    EXPECT_EQ(eval("T.n:isTouchCaptureEnabled()"), "false");
    // Removal drops the node's stored state. It was the last event node, so the node manager goes
    // as well and the getters return to their answers for a node without state.
    ASSERT_EQ(run("T.n:removeTouchEvent()"), "");
    EXPECT_EQ(eval("T.n:isTouchSwallowEnabled()"), "false");
    EXPECT_EQ(LuaNodeManager::getInstanceIfAny(), nullptr);
}

TEST_F(NodeFunctionsTest, TouchModeIsTruncatedTowardZero) {
    ASSERT_EQ(run("T.n = cc.Node:create()"), "");
    const struct {
        const char* argument;
        // The expected text after conversion. "-0.5" gives 0 where rounding down would give -1, a
        // numeric string counts as its number, and a missing, non-numeric, huge or NaN argument
        // gives 0.
        const char* mode;
    } cases[] = {{"0.9", "0"}, {"1.5", "1"},   {"-0.5", "0"}, {"'1'", "1"}, {"", "0"},
                 {"'x'", "0"}, {"1e300", "0"}, {"0/0", "0"},  {"7", "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Mode is set to 1 before the tested call, so an expected 0 must have been stored by that
        // call and can't be left over from the previous case.
        ASSERT_EQ(run(std::string("T.n:setTouchMode(1) T.n:setTouchMode(") + c.argument + ")"), "");
        EXPECT_EQ(eval("T.n:getTouchMode()"), c.mode);
    }
    ASSERT_EQ(run("T.n:removeTouchEvent()"), "");
}

TEST_F(NodeFunctionsTest, RegistrationHappensOnceAndAModeChangeMovesTheNodeLast) {
    ASSERT_EQ(run(R"(
        T.node("A", T.scene, 0, 0, 10, 10)
        T.node("B", T.scene, 0, 0, 10, 10)
        T.A:setTouchEnabled(true)
    )"),
              "");
    EXPECT_EQ(touchableNames(), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(run("T.A:setTouchMode(0)"), "");
    // Changing the mode of a registered node takes it out and appends it again, so A, first until
    // now, ends up behind B.
    EXPECT_EQ(touchableNames(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(eval("T.A:getTouchMode()"), "0");
    // A disabled node only stores its mode.
    ASSERT_EQ(run("T.B:setTouchEnabled(false) T.B:setTouchMode(0)"), "");
    // B left the list when it was disabled, and the later mode change must not bring it back.
    EXPECT_EQ(touchableNames(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(eval("T.B:isTouchEnabled()"), "false");
}

TEST_F(NodeFunctionsTest, CascadeBoundingBoxCoversVisibleDescendantsInWorldSpace) {
    // T.box counts its arguments with select, so a call that returns no value at all gives "none"
    // and can't be confused with one returning nil.
    ASSERT_EQ(run(R"(
        T.box = function(...)
            local n = select("#", ...)
            if n == 0 then return "none" end
            local r = ...
            return string.format("%g,%g,%g,%g", r.x, r.y, r.width, r.height)
        end
        T.p = cc.Node:create() T.place(T.p, 10, 20, 30, 40) T.scene:addChild(T.p)
        T.c = cc.Node:create() T.place(T.c, 50, 50, 10, 10) T.p:addChild(T.c)
        T.h = cc.Node:create() T.place(T.h, 500, 500, 10, 10) T.p:addChild(T.h)
        T.h:setVisible(false)
    )"),
              "");
    // The parent spans 10..40 by 20..60. The child at 50,50 inside it lands at 60,70 in the world
    // and reaches 70,80, so the union is 60 by 60. Counting the hidden node, which reaches
    // 520,530, would make it 510 by 510.
    EXPECT_EQ(eval("T.box(T.p:getCascadeBoundingBox())"), "10,20,60,60");
    EXPECT_EQ(eval("T.box(T.c:getCascadeBoundingBox())"), "60,70,10,10");
    // A surplus argument makes the call return nothing, not even an empty rectangle.
    EXPECT_EQ(eval("T.box(T.p:getCascadeBoundingBox(1))"), "none");
    EXPECT_EQ(eval("T.box(cc.Node:create():getCascadeBoundingBox())"), "0,0,0,0");
}

TEST_F(NodeFunctionsTest, ABadSelfIsAScriptError) {
    ASSERT_EQ(run("T.n = cc.Node:create() T.scene:addChild(T.n) T.n:setTouchEnabled(true)"), "");
    // The bad selves are nil, a plain table, an object of another class, no argument at all and a
    // number.
    for (const char* call : {"cc.Node.isTouchEnabled(nil)", "cc.Node.setTouchEnabled({}, true)",
                             "cc.Node.setTouchMode(cc.Director:getInstance(), 0)", "cc.Node.getCascadeBoundingBox()",
                             "cc.Node.removeTouchEvent(42)"}) {
        SCOPED_TRACE(call);
        EXPECT_NE(run(call).find("invalid 'self'"), std::string::npos);
    }
    // A node that died took its touch state along; its box refuses the call.
    ASSERT_EQ(run("T.dead = cc.Node:create() T.dead:setTouchEnabled(true)"), "");
    drainPool();
    // The one entry left is T.n, which the scene keeps alive.
    EXPECT_EQ(touchableCount(), 1u);
    EXPECT_NE(run("T.dead:setTouchEnabled(false)").find("destroyed"), std::string::npos);
    ASSERT_EQ(run("T.n:removeTouchEvent()"), "");
}

TEST_F(NodeFunctionsTest, LayersKeepTheirOwnTouchFunctionsWhereTheyHaveThem) {
    // The node versions sit in the cc.Node metatable; a layer's own ones come first in its chain.
    EXPECT_EQ(eval(R"((function()
        local layer = cc.Layer:create()
        local layerMt = debug.getregistry()["cc.Layer"]
        local nodeMt = debug.getregistry()["cc.Node"]
        for _, name in ipairs({"setTouchEnabled", "isTouchEnabled", "setTouchMode", "getTouchMode"}) do
            local expected = rawget(layerMt, name) or rawget(nodeMt, name)
            if expected == nil or layer[name] ~= expected then return name end
        end
        return "ok"
    end)())"),
              "ok");
}

// A zip of (name, text) entries, deflated, written with minizip.
bool writeChunkArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& [name, text] : entries) {
        zip_fileinfo info{};
        // The chain stops at the first failing step, and once ok is false the remaining entries
        // are skipped.
        ok = ok &&
             zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION) == ZIP_OK &&
             zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first in the condition so that the archive is closed even after an entry
    // failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

TEST_F(NodeFunctionsTest, LuaLoadChunksFromZIPPreloadsTheArchiveChunks) {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/touch_zip_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/chunks.zip";
    ASSERT_TRUE(writeChunkArchive(path, {{"app/hello.lua", "return 'from zip'"}}));

    EXPECT_EQ(eval("cc.LuaLoadChunksFromZIP('" + path + "')"), "true");
    // The entry path becomes a module name: the slash turns into a dot and the .lua ending is
    // dropped.
    EXPECT_EQ(eval("require('app.hello')"), "from zip");
    EXPECT_EQ(eval("cc.LuaLoadChunksFromZIP('" + std::string(dir) + "/missing.zip')"), "false");
    // Without a path the function returns no value, unlike the false for a missing archive.
    EXPECT_EQ(eval("select('#', cc.LuaLoadChunksFromZIP())"), "0");
    run("package.loaded['app.hello'] = nil package.preload['app.hello'] = nil");
    // rmdir removes only empty directories, so the archive has to be deleted first.
    std::remove(path.c_str());
    rmdir(dir);
}

// Each entry is read where the walk stands: 20,000 entries once took minutes
// (a lookup by name per entry); the test's time limit catches a return of that.
TEST_F(NodeFunctionsTest, LuaLoadChunksFromZIPTakesTwentyThousandEntries) {
    char dir[] = "/tmp/touch_zip_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/many.zip";
    const int count = 20000;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"many/m" + std::to_string(i) + ".lua", "return " + std::to_string(i * 3)});
    // This chunk doesn't compile. It checks that one bad entry neither fails the whole load nor
    // gets a preload entry.
    entries.push_back({"many/broken.lua", "return ("});
    ASSERT_TRUE(writeChunkArchive(path, entries));

    EXPECT_EQ(eval("cc.LuaLoadChunksFromZIP('" + path + "')"), "true");
    // The pattern accepts "many.m" followed by digits up to the end, which counts the generated
    // modules and leaves out "many.broken".
    EXPECT_EQ(eval("(function() local n = 0 for name in pairs(package.preload) do "
                   "if name:find('^many%.m%d+$') then n = n + 1 end end return n end)()"),
              std::to_string(count));
    // First, middle and last entries are spot-checked. Each module returns three times its index,
    // so the sum is 32344 * 3 = 97032, and text attached to the wrong name would change it.
    EXPECT_EQ(eval("require('many.m0') + require('many.m12345') + require('many.m19999')"),
              std::to_string((0 + 12345 + 19999) * 3));
    EXPECT_EQ(eval("package.preload['many.broken'] == nil"), "true");
    // Lua allows existing fields to be set to nil during a pairs traversal, so the cleanup can run
    // inside the loop.
    run("for name in pairs(package.preload) do if name:find('^many%.') then package.preload[name] = nil "
        "package.loaded[name] = nil end end");
    std::remove(path.c_str());
    rmdir(dir);
}

} // namespace
} // namespace touch_test
