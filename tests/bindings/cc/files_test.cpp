// File layer, user defaults and plist bindings seen from scripts: search
// paths with the writable folder first, resolution orders and the lookup
// dictionary, folder and file operations, plists written and read back,
// and settings that survive a fresh UserDefault instance.

#include <cstdio>
#include <fstream>
#include <string>

#include <gmock/gmock.h>

#include "engine/platform/UserDefault.h"
#include "scripting/tolua/tolua.h"
#include "tests/bindings/cc/sprites_fixture.h"

namespace bindings_test {
namespace {

using ::testing::EndsWith;

// The stream is a temporary, so it is flushed and closed when the statement ends, and a script can
// read the file on the very next line. Binary mode keeps the byte count equal to the text length.
// A failed open goes unreported, so the parent folder must exist beforehand.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The tests write through tempDir on the C++ side and reach the same files through
// fu:getWritablePath() in scripts, so both must name one folder, ending in a slash.
class FilesBindings : public SpritesFixture {
protected:
    void SetUp() override {
        SpritesFixture::SetUp();
        lua_pushusertype(engine::FileUtils::getInstance(), "fu");
    }

    // Pushes a non-reference-counted singleton box as the hand-written getInstance would.
    void lua_pushusertype(void* object, const char* global) {
        // The object arrives as void*, so nothing checks it against the class name. Only the first
        // letter of the global decides: "fu" gives cc.FileUtils, any other start, such as "ud",
        // gives cc.UserDefault.
        tolua_pushusertype(L, object, global[0] == 'f' ? "cc.FileUtils" : "cc.UserDefault");
        lua_setglobal(L, global);
    }
};

TEST_F(FilesBindings, WritableFolderIsSearchedBeforeResources) {
    auto* files = engine::FileUtils::getInstance();
    // One call makes both res and res/hd. It has to come first because writeText does not create
    // folders.
    ASSERT_TRUE(files->createDirectory(tempDir + "res/hd"));
    writeText(tempDir + "same.txt", "writable");
    writeText(tempDir + "res/same.txt", "resource");
    writeText(tempDir + "res/pic.txt", "sd");
    writeText(tempDir + "res/hd/pic.txt", "hd");
    ASSERT_EQ(run("fu:setSearchPaths({fu:getWritablePath(), fu:getWritablePath() .. 'res/'})"), "");
    EXPECT_EQ(eval("fu:getStringFromFile('same.txt')"), "writable");
    // The writable folder holds no pic.txt, so the search falls through to the second path, res/.
    EXPECT_EQ(eval("fu:fullPathForFilename('pic.txt')"), tempDir + "res/pic.txt");

    // An order added at the back comes after the bare name; at the front, before it.
    ASSERT_EQ(run("fu:addSearchResolutionsOrder('sd')"), "");
    EXPECT_EQ(eval("fu:fullPathForFilename('pic.txt')"), tempDir + "res/pic.txt");
    ASSERT_EQ(run("fu:addSearchResolutionsOrder('hd', true)"), "");
    // The same name resolved to res/pic.txt a moment ago, so a remembered result must not outlive
    // a change of the resolution order.
    EXPECT_EQ(eval("fu:fullPathForFilename('pic.txt')"), tempDir + "res/hd/pic.txt");
    // Each non-empty order gains a slash. The empty entry in the middle is the bare name, which
    // explains why hd/ wins over it and sd/ does not.
    EXPECT_EQ(eval("table.concat(fu:getSearchResolutionsOrder(), ',')"), "hd/,,sd/");
    // An empty list still leaves the bare name searchable, so the result goes back from
    // res/hd/pic.txt to res/pic.txt.
    ASSERT_EQ(run("fu:setSearchResolutionsOrder({})"), "");
    EXPECT_EQ(eval("fu:fullPathForFilename('pic.txt')"), tempDir + "res/pic.txt");

    ASSERT_EQ(run("fu:setFilenameLookupDictionary({['alias.txt'] = 'pic.txt'})"), "");
    EXPECT_EQ(eval("fu:fullPathForFilename('alias.txt')"), tempDir + "res/pic.txt");
    // A name found nowhere comes back unchanged, not as an empty string.
    EXPECT_EQ(eval("fu:fullPathForFilename('nowhere.txt')"), "nowhere.txt");
    // The result is the folder part of the second path plus the first name; neither file has to
    // exist.
    EXPECT_EQ(eval("fu:fullPathFromRelativeFile('b.png', '/x/y/a.plist')"), "/x/y/b.png");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(FilesBindings, SearchPathArgumentsReachTheEngine) {
    ASSERT_EQ(run("fu:setSearchPaths({'/a/', 7, true})"), "");
    EXPECT_EQ(eval("table.concat(fu:getSearchPaths(), ',', 1, 2)"), "/a/,7/");
    ASSERT_EQ(run("fu:addSearchPath('/b/'); fu:addSearchPath('/c/', true)"), "");
    // The number 7 became the path 7/, while true left no entry: /b/, added at the back, stands
    // directly after 7/. Concatenating a fixed range keeps later entries out of the comparison.
    EXPECT_EQ(eval("table.concat(fu:getSearchPaths(), ',', 1, 4)"), "/c/,/a/,7/,/b/");
    EXPECT_THAT(run("fu:addSearchPath()"),
                EndsWith("cc.FileUtils:addSearchPath has wrong number of arguments: 0, was expecting 1 \n"));
    // The function is registered under a shorter script name, but its error text carries the long
    // engine name, which scripts cannot call.
    EXPECT_THAT(
        run("fu:loadFilenameLookup()"),
        EndsWith(
            "cc.FileUtils:loadFilenameLookupDictionaryFromFile has wrong number of arguments: 0, was expecting 1 \n"));
    EXPECT_EQ(eval("fu.loadFilenameLookupDictionaryFromFile"), "nil");
    EXPECT_EQ(eval("cc.FileUtils.retain"), "nil");
    EXPECT_EQ(eval("cc.FileUtils:getInstance() ~= nil"), "true");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(FilesBindings, PlistRoundTripKeepsTypesAndNesting) {
    ASSERT_EQ(
        run("path = fu:getWritablePath() .. 'saved.plist'\n"
            "ok = fu:writeToFile({n = 3, r = 1.5, s = 'text', yes = true, list = {1, 'two'}, sub = {k = 'v'}}, path)\n"
            "back = fu:getValueMapFromFile(path)\n"),
        "");
    EXPECT_EQ(eval("ok"), "true");
    // Concatenating a boolean raises an error in Lua, hence tostring around back.yes. The sum is 3
    // + 1, printed as 4.
    EXPECT_EQ(eval("back.n + 1 .. ' ' .. back.r .. ' ' .. back.s .. ' ' .. tostring(back.yes)"), "4 1.5 text true");
    EXPECT_EQ(eval("back.list[1] .. back.list[2] .. back.sub.k"), "1twov");
    // On a Lua that has math.type (5.3 and later) the first branch is taken and the comparison
    // with "table" fails, so this line also pins the older Lua.
    EXPECT_EQ(eval("math.type and '' or type(back.list)"), "table");

    // Data given with its size; a size past the end of the string is cut to it.
    ASSERT_EQ(run("text = fu:getStringFromFile(path)"), "");
    EXPECT_EQ(eval("fu:getValueMapFromData(text, #text + 100).s"), "text");
    // Ten bytes cannot hold a complete plist. Failure gives an empty table rather than nil, since
    // next(nil) would raise; the two missing files below behave alike.
    EXPECT_EQ(eval("next(fu:getValueMapFromData(text, 10)) == nil"), "true");
    EXPECT_EQ(eval("next(fu:getValueMapFromFile('missing.plist')) == nil"), "true");
    EXPECT_EQ(eval("next(fu:getValueVectorFromFile('missing.plist')) == nil"), "true");

    writeText(tempDir + "array.plist",
              "<plist><array><integer>4</integer><string>x</string><dict><key>a</key><false/></dict></array></plist>");
    // gsub returns the new string and a count. The extra parentheses keep only the string,
    // otherwise the count would reach the binding as a second argument.
    EXPECT_EQ(eval("(function(v) return v[1] .. v[2] .. tostring(v[3].a) "
                   "end)(fu:getValueVectorFromFile((path:gsub('saved', 'array'))))"),
              "4xfalse");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(FilesBindings, FileAndFolderOperations) {
    ASSERT_EQ(run("w = fu:getWritablePath()"), "");
    EXPECT_EQ(eval("fu:createDirectory(w .. 'a/b/c')"), "true");
    EXPECT_EQ(eval("fu:isDirectoryExist(w .. 'a/b/c')"), "true");
    writeText(tempDir + "a/b/old.txt", "12345");
    EXPECT_EQ(eval("fu:getFileSize(w .. 'a/b/old.txt')"), "5");
    // The folder is passed once, with its trailing slash, and both names are relative to it.
    EXPECT_EQ(eval("fu:renameFile(w .. 'a/b/', 'old.txt', 'new.txt')"), "true");
    EXPECT_EQ(eval("tostring(fu:isFileExist(w .. 'a/b/old.txt')) .. tostring(fu:isFileExist(w .. 'a/b/new.txt'))"),
              "falsetrue");
    EXPECT_EQ(eval("fu:renameFile(w .. 'a/b/', 'gone.txt', 'x.txt')"), "false");
    EXPECT_EQ(eval("fu:removeFile(w .. 'a/b/new.txt')"), "true");
    EXPECT_EQ(eval("fu:removeFile(w .. 'a/b/new.txt')"), "false");
    EXPECT_EQ(eval("fu:getFileSize(w .. 'a/b/new.txt')"), "-1");
    // The folder still contains b and b/c, so the removal has to be recursive.
    EXPECT_EQ(eval("fu:removeDirectory(w .. 'a')"), "true");
    EXPECT_EQ(eval("fu:isDirectoryExist(w .. 'a')"), "false");
    EXPECT_EQ(eval("tostring(fu:isAbsolutePath('/x')) .. tostring(fu:isAbsolutePath('x'))"), "truefalse");

    // An entry that would leave the folder is refused; the others are extracted.
    EXPECT_EQ(eval("fu:uncompressDir('bundle.zip', w .. 'out')"), "false");
    EXPECT_EQ(eval("fu:getStringFromFile(w .. 'out/docs/readme.txt') .. fu:getStringFromFile(w .. 'out/top.txt')"),
              "insidetop");
    EXPECT_EQ(eval("fu:isFileExist(w .. 'escape.txt')"), "false");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(FilesBindings, UserDefaultsSurviveAFreshInstance) {
    lua_pushusertype(engine::UserDefault::getInstance(), "ud");
    // The key 7 is a number here and is read back below as both '7' and 7. The doubled backslash
    // leaves the \0 escape for Lua to interpret. flush comes last so that the file holds the
    // values before the instance is destroyed.
    ASSERT_EQ(run("ud:setIntegerForKey('level', 12)\n"
                  "ud:setIntegerForKey(7, 70)\n"
                  "ud:setBoolForKey('sound', true)\n"
                  "ud:setFloatForKey('volume', 0.25)\n"
                  "ud:setDoubleForKey('ratio', 1 / 3)\n"
                  "ud:setStringForKey('name', 'Ann Lee')\n"
                  "ud:setStringForKey('cut\\0off', 'whole\\0value')\n"
                  "ud:flush()\n"),
              "");
    // The key ends at the zero byte; the value reaches the engine whole.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("cut"), std::string("whole\0value", 11));
    EXPECT_EQ(eval("cc.UserDefault:isXMLFileExist()"), "true");
    EXPECT_EQ(eval("cc.UserDefault:getXMLFilePath()"), tempDir + "UserDefault.xml");

    // A restart: the old instance goes, a new one reads the file.
    engine::UserDefault::destroyInstance();
    // The old box still points at the destroyed instance, so the global must be replaced before
    // any script uses ud again.
    lua_pushusertype(engine::UserDefault::getInstance(), "ud");
    EXPECT_EQ(eval("ud:getIntegerForKey('level')"), "12");
    EXPECT_EQ(eval("ud:getIntegerForKey('7')"), "70");
    EXPECT_EQ(eval("ud:getIntegerForKey(7)"), "70");
    EXPECT_EQ(eval("ud:getBoolForKey('sound')"), "true");
    EXPECT_EQ(eval("ud:getFloatForKey('volume')"), "0.25");
    // Twelve decimals tell a double from a float: 1/3 squeezed through a float would print
    // 0.333333343267.
    EXPECT_EQ(eval("string.format('%.12f', ud:getDoubleForKey('ratio'))"), "0.333333333333");
    EXPECT_EQ(eval("ud:getStringForKey('name')"), "Ann Lee");

    // Defaults and the getters' overload sets.
    EXPECT_EQ(eval("ud:getIntegerForKey('absent', 5) .. ud:getIntegerForKey('absent')"), "50");
    EXPECT_EQ(eval("ud:getBoolForKey('absent', nil)"), "false");
    EXPECT_EQ(eval("ud:getStringForKey('absent', 'dflt')"), "dflt");
    // The key exists, but 'yes' is not a boolean, so the form with a default does not match and
    // the error quotes the one-argument form.
    EXPECT_THAT(run("ud:getBoolForKey('sound', 'yes')"),
                EndsWith("cc.UserDefault:getBoolForKey has wrong number of arguments: 2, was expecting 1 \n"));
    // The call returns the class table it was made on. From here ud points at a destroyed object
    // and must not be used.
    EXPECT_EQ(eval("cc.UserDefault:destroyInstance() == cc.UserDefault"), "true");
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
} // namespace bindings_test
