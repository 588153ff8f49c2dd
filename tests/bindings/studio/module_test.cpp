// Module ccs and cc.CSLoader from scripts: the opened module against the
// committed function list, the class tree and type maps, the loader's forms,
// messages and ownership, destroyed singletons, script-made widget classes,
// components and the scene reader.

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <typeinfo>

#include "bindings/ModuleRegistrars.h"
#include "bindings/generator/binding_manifest.h"
#include "engine/studio/CSLoader.h"
#include "engine/studio/ComAttribute.h"
#include "engine/studio/EditorData.h"
#include "engine/studio/SceneReader.h"
#include "tests/bindings/function_list.h"
#include "tests/bindings/function_list_check.h"
#include "lua_engine_csloader_auto.h"
#include "lua_engine_studio_auto.h"
#include "scripting/tolua/type_maps.h"
#include "tests/bindings/studio/studio_fixture.h"

namespace manual_test {
namespace {

using function_list::ownFunctions;

// Editor file shared by the loader and custom reader tests. MyBadge is no built-in widget class,
// so those two entries depend on a script-made reader. One of them has a "custom" object and the
// other has none, which covers both kinds of property text.
const char* kPanel = R"({"format": "varnokt-editor", "version": 1, "kind": "widget",
 "root": {"class": "Layout", "name": "panel", "tag": 1,
  "children": [{"class": "Button", "name": "ok", "tag": 3},
               {"class": "MyBadge", "name": "badge", "tag": 4, "custom": {"stars": 3, "gold": [true, null], "t": "a b"}},
               {"class": "MyBadge", "name": "plain", "tag": 5}]}})";

// Holds three sources against each other: the generated manifest, the committed list and the
// tables in the running state. Functions added by hand are in neither of the first two, so a new
// one must be entered in handWritten.
TEST_F(StudioScript, ClassTablesMatchTheCommittedFunctionList) {
    // Every listed class is generated: the manifest and the list hold the same classes.
    EXPECT_EQ(lua_engine_studio_manifest().size(), 54u);
    // Added by hand after the generated registration, outside the list.
    const std::set<std::string> handWritten = {"ccs.ArmatureAnimation.setMovementEventCallFunc",
                                               "ccs.ArmatureAnimation.setFrameEventCallFunc",
                                               "ccs.ArmatureDataManager.addArmatureFileInfoAsync",
                                               "ccs.Bone.setIgnoreMovementBoneData",
                                               "ccs.Bone.getIgnoreMovementBoneData",
                                               "ccs.ActionTimelineCache.getInstance",
                                               "ccs.ActionTimeline.setFrameEventCallFunc",
                                               "ccs.ActionTimeline.setLastFrameCallFunc"};
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/bindings/data/ccs_functions.txt",
                                           {/*classes*/ 54, /*functions*/ 442, /*pending*/ 0},
                                           &lua_engine_studio_manifest(), handWritten);
    // cc.CSLoader: 16 generated and one hand-written; ccs.CustomGUIReader: create.
    EXPECT_EQ(ownFunctions(L, "cc.CSLoader").size(), 17u);
    // The count of 17 would still hold if another function had taken this one's place, so it is
    // also looked up by name.
    EXPECT_TRUE(ownFunctions(L, "cc.CSLoader").count("createTimeline"));
    // Comparing the whole set also proves that no constructor or other function is exposed on this
    // class.
    EXPECT_EQ(ownFunctions(L, "ccs.CustomGUIReader"), std::set<std::string>{"create"});
}

// Checks where lookups end as well as where they succeed: a nil here means that the class must not
// reach that function through its chain of bases.
TEST_F(StudioScript, ClassTreeAndTypeMaps) {
    for (const auto& [name, cls] :
         function_list::readFunctionList(VARNOKT_SOURCE_DIR "/tests/bindings/data/ccs_functions.txt")) {
        SCOPED_TRACE(name);
        // Cuts the four characters of "ccs.", so "ccs.Bone" becomes "Bone".
        const std::string shortName = name.substr(4);
        EXPECT_EQ(eval("ccs." + shortName + "['.isclass']"), "true");
        EXPECT_EQ(g_typeCast[shortName], name);
    }
    // Equality of the function values shows that the chain crosses from module ccs into module cc
    // instead of registering a copy.
    EXPECT_EQ(eval("ccs.ComAttribute.retain == cc.Ref.retain"), "true");
    EXPECT_EQ(eval("ccs.ComRender.addComponent"), "nil");
    EXPECT_EQ(eval("ccs.ComRender.getOwner == cc.Component.getOwner"), "true");
    // Without the reference functions a script cannot retain the reader; its life ends through
    // destroyInstance, as a later test shows.
    EXPECT_EQ(eval("ccs.SceneReader.retain"), "nil");
    EXPECT_EQ(eval("ccs.Tween.retain"), "nil"); // its base is never registered
    EXPECT_EQ(eval("ccs.ProcessBase"), "nil");
    EXPECT_EQ(eval("ccs.Frame.new"), "nil");
    // Not in the generated table; the hand-written extender adds it.
    EXPECT_EQ(eval("rawget(debug.getregistry()['ccs.ActionTimelineCache'], 'getInstance') ~= nil"), "true");
    // The keys are typeid names, whose spelling depends on the compiler, so they are computed from
    // the engine types instead of being written out.
    EXPECT_EQ(g_luaType[typeid(engine::studio::ComAttribute).name()], "ccs.ComAttribute");
    EXPECT_EQ(g_luaType[typeid(engine::CSLoader).name()], "cc.CSLoader");
    EXPECT_EQ(g_typeCast["CSLoader"], "cc.CSLoader");
    EXPECT_EQ(g_typeCast["CustomGUIReader"], "ccs.CustomGUIReader");
    EXPECT_EQ(eval("cc.CSLoader.retain"), "nil");
    // A second registration reuses the module table.
    ASSERT_EQ(run("keep = ccs"), "");
    // The registration works on the table at the top of the stack, here the globals, which is
    // popped again to leave the stack balanced.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_engine_studio_registerAll(L);
    lua_pop(L, 1);
    // Tables compare by identity, so a newly made module table would give "false" even with the
    // same contents. Scripts that kept the old table would then miss later additions.
    EXPECT_EQ(eval("keep == ccs"), "true");
    run("keep = nil");
}

// Covers a state whose _G is not a table. The opener still returns 1, yet it must leave the stack
// empty and create no ccs.
TEST_F(StudioScript, OpeningWithoutAGlobalsTableRegistersNothing) {
    // A separate state without any library opened, so damaging _G does not touch the fixture's
    // own. It has to be closed by this test.
    lua_State* bare = luaL_newstate();
    lua_pushnumber(bare, 1);
    lua_setglobal(bare, "_G");
    EXPECT_EQ(lua_engine_studio_openModule(bare), 1);
    EXPECT_EQ(lua_gettop(bare), 0);
    lua_getglobal(bare, "ccs");
    EXPECT_TRUE(lua_isnil(bare, -1));
    lua_close(bare);
}

// Here message is a part of the error text, since the script position stands in front of it.
struct MessageCase {
    const char* call;
    const char* message;
};

// Functions with several forms report a count even when a conversion failed, hence "1, was
// expecting 1" for createNode({}); functions with one form name the binding function instead. The
// blanks and line feeds at the end belong to the expected text and differ by kind: " \n" for
// methods and constructors, "\n " for statics with one form, nothing for statics with several.
const MessageCase kMessages[] = {
    {"cc.CSLoader:createNode({})", "cc.CSLoader:createNode has wrong number of arguments: 1, was expecting 1"},
    {"cc.CSLoader:createNode()", "cc.CSLoader:createNode has wrong number of arguments: 0, was expecting 1"},
    {"cc.CSLoader:createTimeline()", "cc.CSLoader:createTimeline has wrong number of arguments: 0, was expecting 1\n "},
    {"cc.CSLoader:new(1)", "cc.CSLoader:CSLoader has wrong number of arguments: 1, was expecting 0 \n"},
    {"cc.CSLoader:getInstance(1)", "cc.CSLoader:getInstance has wrong number of arguments: 1, was expecting 0\n "},
    {"cc.CSLoader:getInstance():setRecordJsonPath(5)",
     "invalid arguments in function 'lua_engine_csloader_CSLoader_setRecordJsonPath'"},
    {"cc.CSLoader:getInstance():setRecordJsonPath()",
     "cc.CSLoader:setRecordJsonPath has wrong number of arguments: 0, was expecting 1 \n"},
    {"cc.CSLoader:getInstance():bindCallback('a', 'Click', cc.Node:create(), nil)",
     "invalid arguments in function 'lua_engine_csloader_CSLoader_bindCallback'"},
    {"cc.CSLoader:getInstance():bindCallback('a')",
     "cc.CSLoader:bindCallback has wrong number of arguments: 1, was expecting 4 \n"},
    {"cc.CSLoader.getJsonPath(cc.Node:create())",
     "invalid 'self' in function 'cc.CSLoader:getJsonPath': 'cc.CSLoader' expected, got 'cc.Node'"},
    {"cc.CSLoader.getJsonPath(nil)", "invalid 'self' in function 'cc.CSLoader:getJsonPath': 'cc.CSLoader' expected"},
    {"ccs.CustomGUIReader:create('X', print)",
     "ccs.CustomGUIReader:create has wrong number of arguments: 2, was expecting 3"},
    {"ccs.CustomGUIReader:create({}, print, print)",
     "ccs.CustomGUIReader:create has wrong number of arguments: 3, was expecting 3"},
    {"ccs.ComAttribute:create():getInt()",
     "ccs.ComAttribute:getInt has wrong number of arguments: 0, was expecting 1 \n"},
    {"ccs.ComAttribute:create():getBool('k', 'x')",
     "invalid arguments in function 'lua_engine_studio_ComAttribute_getBool'"},
    {"ccs.ComAudio:create():playEffect('a', true, 3)",
     "ccs.ComAudio:playEffect has wrong number of arguments: 3, was expecting 0 \n"},
    {"ccs.ComAudio:create():stopBackgroundMusic({})",
     "ccs.ComAudio:stopBackgroundMusic has wrong number of arguments: 1, was expecting 1 \n"},
    {"ccs.ComRender:create(cc.Node:create())",
     "ccs.ComRender:create has wrong number of arguments: 1, was expecting 0"},
    {"ccs.ComController:new(1)",
     "ccs.ComController:ComController has wrong number of arguments: 1, was expecting 0 \n"},
    {"ccs.SceneReader:getInstance():setTarget()",
     "ccs.SceneReader:setTarget has wrong number of arguments: 0, was expecting 1 \n"},
    {"ccs.SceneReader:getInstance():createNodeWithSceneFile('a', {})",
     "invalid arguments in function 'lua_engine_studio_SceneReader_createNodeWithSceneFile'"},
    {"ccs.GUIReader:getInstance():widgetFromJsonFile()",
     "ccs.GUIReader:widgetFromJsonFile has wrong number of arguments: 0, was expecting 1 \n"},
};

TEST_F(StudioScript, CountConversionAndSelfMessages) {
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.call);
        // A call that raises no error makes run() return "", which contains none of the messages,
        // so the row fails.
        EXPECT_THAT(run(std::string("local r = ") + c.call), ::testing::HasSubstr(c.message));
    }
}

// Goes through the forms of the loader on real files. The singleton keeps its settings between
// calls, so the order of the steps matters: getJsonPath, for example, is read before a new path is
// set.
TEST_F(StudioScript, LoaderFormsBuildTreesAndNeverCallTheCallback) {
    // The path reaches the script as a global and not as source text, so it needs no quoting.
    setString("panel", write("panel.json", kPanel));
    ASSERT_EQ(run("called = false; node = cc.CSLoader:createNode(panel, function() called = true end)"), "");
    EXPECT_EQ(eval("tolua.type(node)"), "ccui.Layout"); // the widget root under its own class
    EXPECT_EQ(eval("tolua.type(node:getChildByName('ok'))"), "ccui.Button");
    // The function is accepted as second argument, but the tree is already complete when
    // createNode returns and the flag is still false.
    EXPECT_EQ(eval("called"), "false");
    EXPECT_EQ(eval("tolua.type(cc.CSLoader:createNode(panel, nil))"), "ccui.Layout");
    EXPECT_EQ(eval("tolua.type(cc.CSLoader:createNode(panel))"), "ccui.Layout");
    // No line has set this path; loading the panel left the directory of the file in the shared
    // loader.
    EXPECT_EQ(eval("cc.CSLoader:getInstance():getJsonPath() == dir"), "true");
    // Empties the captured log so that the check below sees what this one call wrote.
    lines.clear();
    // Lua converts numbers to strings, so 5 passes as the file name "5" and fails as a missing
    // file, not as a bad argument.
    EXPECT_EQ(eval("cc.CSLoader:createNode(5)"), "nil");
    EXPECT_THAT(logged(), ::testing::HasSubstr("editor file \"5\": not found"));
    // Two different failures: a table gives no result at all (count 0), while a missing file gives
    // one nil.
    EXPECT_EQ(eval("select('#', cc.CSLoader:createTimeline({}))"), "0");
    EXPECT_EQ(eval("cc.CSLoader:createTimeline(dir .. 'none.json')"), "nil");
    // The timeline cache reads the file's timeline section, from JSON or from our container.
    const std::string timeline = R"({"format": "varnokt-editor", "version": 1, "kind": "node", "root": {},
        "timeline": {"duration": 12}})";
    setString("timelineFile", write("timeline.json", timeline));
    EXPECT_EQ(eval("tolua.type(cc.CSLoader:createTimeline(timelineFile))"), "ccs.ActionTimeline");
    // The same JSON in packed form must lead to the same type, so the cache has to recognise both
    // formats.
    setString("packedTimeline", write("timeline.vnkb", engine::studio::packEditorContainer(timeline)));
    EXPECT_EQ(eval("tolua.type(cc.CSLoader:createTimeline(packedTimeline))"), "ccs.ActionTimeline");
    ASSERT_EQ(run("loader = cc.CSLoader:getInstance()"), "");
    // nil is taken as false for the flag, and the setter returns the loader so that calls can be
    // chained.
    EXPECT_EQ(eval("loader:setRecordJsonPath(nil) == loader"), "true");
    EXPECT_EQ(eval("loader:isRecordJsonPath()"), "false");
    EXPECT_EQ(eval("loader:setJsonPath('res/'):getJsonPath()"), "res/");
    EXPECT_EQ(eval("loader:init() == loader and loader:purge() == loader"), "true");
    // A nil widget is a plain refusal with false. The message table above has the other case, a
    // node that is no widget, which raises an error.
    EXPECT_EQ(eval("loader:bindCallback('a', 'Click', nil, nil)"), "false");
    // Takes the text of the file, not its path; text that is no editor file gives nil without
    // raising.
    EXPECT_EQ(eval("tolua.type(loader:loadNodeWithContent(io.open(panel):read('*a')))"), "ccui.Layout");
    EXPECT_EQ(eval("loader:loadNodeWithContent('nonsense')"), "nil");
    // Puts the shared loader's flag back to true, the value a fresh loader reports in the next
    // test.
    run("loader:setRecordJsonPath(true)");
}

// A script variable can outlive the engine object behind it. After destroyInstance the old
// variable must raise an error instead of reaching freed memory, while the next getInstance makes
// a new object.
TEST_F(StudioScript, SingletonBoxesAreSharedOwnedLoadersAreFreedAndDestroyedOnesRefuse) {
    // Both calls must give equal values, so scripts can compare singletons; new() on the next line
    // gives a separate loader that belongs to the script.
    EXPECT_EQ(eval("cc.CSLoader:getInstance() == cc.CSLoader:getInstance()"), "true");
    EXPECT_EQ(eval("cc.CSLoader:new() ~= cc.CSLoader:getInstance()"), "true");
    // An owned loader is deleted with its destructor when collected (the
    // leak checker of the sanitizer build sees a lost path otherwise).
    ASSERT_EQ(run("local l = cc.CSLoader:new(); l:setJsonPath(string.rep('x', 200)); l = nil; collectgarbage()"), "");
    // The collection must leave the singleton alone, unlike the loader made with new() above. The
    // variable is then used to test the state after destruction.
    ASSERT_EQ(run("loader = cc.CSLoader:getInstance(); collectgarbage()"), "");
    // Being static, destroyInstance returns the class table, not the object that has just gone.
    EXPECT_EQ(eval("cc.CSLoader:destroyInstance() == cc.CSLoader"), "true");
    EXPECT_THAT(
        run("loader:getJsonPath()"),
        ::testing::HasSubstr("invalid 'self' in function 'cc.CSLoader:getJsonPath': the object has been destroyed"));
    EXPECT_EQ(eval("cc.CSLoader:getInstance():isRecordJsonPath()"), "true"); // a fresh loader

    EXPECT_EQ(eval("ccs.SceneReader:getInstance() == ccs.SceneReader:getInstance()"), "true");
    ASSERT_EQ(run("reader = ccs.SceneReader:getInstance()"), "");
    // A function and nil are both valid targets, nil clearing the handler, and both return the
    // reader for chaining.
    EXPECT_EQ(eval("reader:setTarget(print) == reader and reader:setTarget(nil) == reader"), "true");
    EXPECT_EQ(eval("ccs.SceneReader:destroyInstance() == ccs.SceneReader"), "true");
    // The message is the one the loader gives, so the check for destroyed objects is not special
    // to one class; the GUI reader below repeats it.
    EXPECT_THAT(run("reader:getAttachComponentType()"), ::testing::HasSubstr("the object has been destroyed"));

    ASSERT_EQ(run("reader = ccs.GUIReader:getInstance()"), "");
    EXPECT_EQ(eval("ccs.GUIReader:destroyInstance() == ccs.GUIReader"), "true");
    EXPECT_THAT(run("reader:getFilePath()"), ::testing::HasSubstr("the object has been destroyed"));
}

TEST_F(StudioScript, ScriptMadeWidgetClassesTakeTheirCustomPropertiesAsCompactJson) {
    // The first function makes the widget and counts its calls in made; the second receives class
    // name, widget and property text and stores them as one line, joined by '|'.
    ASSERT_EQ(run(R"(
        made = 0; props = {}
        custom = ccs.CustomGUIReader:create('MyBadge',
            function() made = made + 1; return ccui.Layout:create() end,
            function(name, widget, json) props[#props + 1] = name .. '|' .. tolua.type(widget) .. '|' .. json end)
    )"),
              "");
    EXPECT_EQ(eval("tolua.type(custom)"), "ccs.CustomGUIReader");
    EXPECT_EQ(eval("custom:getReferenceCount()"), "1");
    drain();
    // The count is still 1 after the drain, so that reference belongs to the script. It must call
    // release() itself, as the steps below do; dropping the variable is not enough.
    EXPECT_EQ(eval("custom:getReferenceCount()"), "1"); // not autoreleased
    setString("panel", write("panel.json", kPanel));
    ASSERT_EQ(run("w = ccs.GUIReader:getInstance():widgetFromJsonFile(panel)"), "");
    EXPECT_EQ(eval("tolua.type(w:getChildByName('badge'))"), "ccui.Layout");
    // One call for each of the two MyBadge entries; the Button does not go through the script.
    EXPECT_EQ(eval("made"), "2");
    // Keys keep the order of the file and blanks between tokens are gone, but the blank inside the
    // string "a b" stays. An entry without "custom" passes the text null, so the script function
    // runs for it too.
    EXPECT_EQ(eval("props[1]"), R"(MyBadge|ccui.Layout|{"stars":3,"gold":[true,null],"t":"a b"})");
    EXPECT_EQ(eval("props[2]"), "MyBadge|ccui.Layout|null");

    // Anything but a live widget from the create function: logged, entry skipped.
    ASSERT_EQ(run("custom:release(); custom = ccs.CustomGUIReader:create('MyBadge', function() return cc.Node:create() "
                  "end, 5)"),
              "");
    // Clears the log, since the message expected below has to come from this load.
    lines.clear();
    ASSERT_EQ(run("w = ccs.GUIReader:getInstance():widgetFromJsonFile(panel)"), "");
    // A plain cc.Node is not accepted as a widget, so the badge is missing. The failure stays with
    // its own entry: the Button next to it is still built.
    EXPECT_EQ(eval("w:getChildByName('badge')"), "nil");
    EXPECT_EQ(eval("w:getChildByName('ok') ~= nil"), "true");
    EXPECT_THAT(logged(), ::testing::HasSubstr("the create function gave no live ccui.Widget"));
    // A released reader takes its class back: the name is unknown again.
    ASSERT_EQ(run("custom:release(); custom = nil"), "");
    // From here no reader exists for the class, so the message must change from a failed create
    // function to an unknown class.
    lines.clear();
    ASSERT_EQ(run("w = ccs.GUIReader:getInstance():widgetFromJsonFile(panel)"), "");
    EXPECT_EQ(eval("w:getChildByName('badge')"), "nil");
    EXPECT_THAT(logged(), ::testing::HasSubstr("has class \"MyBadge\", which makes no node"));
}

// First half: values and defaults of components made directly. Second half: the same component
// classes built from a scene file, in both attach modes.
TEST_F(StudioScript, ComponentsAndScenesFromScripts) {
    ASSERT_EQ(run("a = ccs.ComAttribute:create()"), "");
    // Three cases of one getter: no value and no default gives 0, a stored 3 wins over the default
    // 7, and an unknown key gives the default 7.
    EXPECT_EQ(eval("a:getInt('k')"), "0");
    EXPECT_EQ(eval("a:setInt('k', 3):getInt('k', 7)"), "3");
    EXPECT_EQ(eval("a:getInt('other', 7)"), "7");
    // The default must be a string, and Lua converts the number 5 to "5".
    EXPECT_EQ(eval("a:getString('s', 5)"), "5");
    EXPECT_EQ(eval("a:setBool('b', true):getBool('b')"), "true");
    // 0.5 has an exact binary form, so it prints the same after passing through a float; 0.1 would
    // not.
    EXPECT_EQ(eval("a:setFloat('f', 0.5):getFloat('f')"), "0.5");
    EXPECT_EQ(eval("a:parse(dir .. 'none.json')"), "false");
    EXPECT_EQ(eval("tolua.type(ccs.ComAttribute:createInstance())"), "ccs.ComAttribute");
    EXPECT_EQ(eval("tolua.type(ccs.ComController:new())"), "ccs.ComController");
    EXPECT_EQ(eval("tolua.type(ccs.ComRender:create(cc.Node:create(), 'look'))"), "ccs.ComRender");
    // Created without a node, the component answers nil instead of raising an error.
    EXPECT_EQ(eval("ccs.ComRender:create():getNode()"), "nil");
    EXPECT_EQ(eval("ccs.ComAudio:create():setFile('a.wav'):setLoop(true):getFile()"), "a.wav");

    // One entry with tag 10 carries two components: a render component named body, which holds a
    // Sprite with tag 11, and an attribute component with hp 30. The two tags tell the entry's
    // node from the component's node.
    setString("sceneFile", write("scene.json", R"({"format": "varnokt-editor", "version": 1, "kind": "scene",
        "root": {"name": "scene", "children": [{"name": "hero", "tag": 10, "components": [
          {"class": "ComRender", "name": "body", "node": {"class": "Sprite", "tag": 11}},
          {"class": "ComAttribute", "values": {"hp": 30}}]}]}})"));
    ASSERT_EQ(run("reader = ccs.SceneReader:getInstance(); node = reader:createNodeWithSceneFile(sceneFile)"), "");
    // Type 0 is in force when no second argument is given. The entry then keeps its own node, and
    // its render component is found on it by name.
    EXPECT_EQ(eval("reader:getAttachComponentType()"), "0");
    EXPECT_EQ(eval("reader:getNodeByTag(10):getComponent('ComAttribute'):getInt('hp')"), "30");
    EXPECT_EQ(eval("tolua.type(reader:getNodeByTag(10):getComponent('body'))"), "ccs.ComRender");
    // The lookup by tag also reaches the node held by the render component, not just the entries
    // of the scene.
    EXPECT_EQ(eval("tolua.type(reader:getNodeByTag(11))"), "cc.Sprite");
    ASSERT_EQ(run("node = reader:createNodeWithSceneFile(sceneFile, 1)"), "");
    // With type 1 the Sprite takes the place of the entry's node: tag 10 now finds a cc.Sprite,
    // although the file gives the Sprite tag 11.
    EXPECT_EQ(eval("tolua.type(reader:getNodeByTag(10))"), "cc.Sprite");
    EXPECT_EQ(eval("ccs.SceneReader:sceneReaderVersion()"), "1.0.0.0");
}

} // namespace
} // namespace manual_test
