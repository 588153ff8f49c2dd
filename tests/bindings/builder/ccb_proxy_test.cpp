// The builder classes from scripts: the class lists, a file read through a
// proxy with its owner, node type names, script functions tied to loaded
// menu items and controls, sequences reaching script call-funcs, and the
// refusals of bad arguments.

#include <string>

#include "bindings/ModuleRegistrars.h"
#include "engine/2d/Layer.h"
#include "engine/extension/ControlButton.h"
#include "engine/menus/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/bindings/function_list_check.h"
#include "lua_engine_builder_auto.h"
#include "tests/bindings/manual_fixture.h"
#include "scripting/ScriptHandlerMgr.h"
#include "scripting/tolua/type_maps.h"

namespace {

using HandlerType = ScriptHandlerMgr::HandlerType;

// Adds the builder and extension classes to the manual fixture and gives scripts the data
// directory as DATA. The parameterized suites below derive from it, so they get the same set-up.
class BuilderBindings : public manual_test::ManualTest {
protected:
    void SetUp() override {
        ManualTest::SetUp();
        lua_engine_builder_openModule(L);
        lua_engine_extension_openModule(L); // cc.Control, opened after the builder as at start-up
        ASSERT_EQ("", run("DATA = '" VARNOKT_SOURCE_DIR "/tests/data/builder/'"));
    }
    void TearDown() override {
        // Tests that read no file have no root, hence the condition. The single nil clears all
        // four globals, because Lua fills the missing values of an assignment with nil.
        run("if root then root:removeFromParent() end; root, proxy, reader, manager = nil");
        ManualTest::TearDown();
    }
    // The fixture read through a proxy that owns it, its root added to the scene.
    void readFixture() {
        // The order counts: the root path has to be set before the file name can be resolved, and
        // the manager is fetched only after the read. The scene comes from the base fixture.
        ASSERT_EQ("", run(R"(
            proxy = cc.CCBProxy:create()
            reader = proxy:createCCBReader()
            reader:setCCBRootPath(DATA)
            root = proxy:readCCBFromFile('scene.json', reader)
            scene:addChild(root)
            manager = reader:getAnimationManager()
        )"));
    }
};

TEST_F(BuilderBindings, ClassesAndTypeMapsAfterOpening) {
    // Generated (the constructors included), then hand-written: all registered.
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/bindings/data/builder_functions.txt",
                                           {/*classes*/ 3, /*functions*/ 57 + 7, /*pending*/ 0},
                                           &lua_engine_builder_manifest());
    EXPECT_EQ(g_typeCast["CCBAnimationManager"], "cc.CCBAnimationManager");
    EXPECT_EQ(g_typeCast["CCBReader"], "cc.CCBReader");
    // count is used because looking the name up with brackets would add an empty entry to the map.
    EXPECT_EQ(g_typeCast.count("CCBProxy"), 0u);
    // Casting by the short name has to end at the class registered under the full one.
    EXPECT_EQ("cc.CCBAnimationManager",
              eval("tolua.type(tolua.cast(cc.CCBAnimationManager:new(), 'CCBAnimationManager'))"));
}

// Names meant for the owner are collected by the reader, and those meant for the document by the
// animation manager. Names and nodes are parallel lists, so entry 1 of one belongs to entry 1 of
// the other.
TEST_F(BuilderBindings, AFileReadWithTheProxyAsOwnerFillsTheLists) {
    readFixture();
    EXPECT_EQ("cc.Layer", eval("tolua.type(root)"));
    EXPECT_EQ("{playButton}", eval("describe(reader:getOwnerOutletNames())"));
    EXPECT_EQ("cc.ControlButton", eval("proxy:getNodeTypeName(reader:getOwnerOutletNodes()[1])"));
    EXPECT_EQ("{onPlay}", eval("describe(reader:getOwnerCallbackNames())"));
    // A mask of two events, 32 + 1. The next test shows them arriving separately, as 32 for a
    // touch released inside and 1 for a touch going down.
    EXPECT_EQ("{33}", eval("describe(reader:getOwnerCallbackControlEvents())"));
    EXPECT_EQ("{quitItem}", eval("describe(manager:getDocumentOutletNames())"));
    EXPECT_EQ("{onQuit}", eval("describe(manager:getDocumentCallbackNames())"));
    EXPECT_EQ("cc.MenuItemImage", eval("proxy:getNodeTypeName(manager:getDocumentCallbackNodes()[1])"));
    EXPECT_EQ("TitleScene", eval("manager:getDocumentControllerName()"));
    EXPECT_EQ("{introDone,idleDone}", eval("describe(manager:getKeyframeCallbacks())"));
    // The sequences' class is not registered: the list comes back empty.
    EXPECT_EQ("{}", eval("describe(manager:getSequences())"));
    EXPECT_EQ("2", eval("#reader:getAnimationManagersForNodes()"));
    // With the flag false the proxy is no owner: nothing more is filed for it.
    ASSERT_EQ("", run("second = proxy:readCCBFromFile('scene.json', reader, false)"));
    EXPECT_EQ("cc.Layer", eval("tolua.type(second)"));
    EXPECT_EQ("{playButton}", eval("describe(reader:getOwnerOutletNames())"));
    // TearDown does not know this global, so the test drops it itself.
    run("second = nil");
}

// Ties script functions to nodes found through the lists, then triggers those nodes from C++
// without any touch input.
TEST_F(BuilderBindings, TapsAndControlEventsOfLoadedNodesReachScripts) {
    readFixture();
    ASSERT_EQ("", run(R"(
        proxy:setCallback(manager:getDocumentCallbackNodes()[1], recorder('quit'))
        proxy:setCallback(reader:getOwnerCallbackNodes()[1], recorder('play'), reader:getOwnerCallbackControlEvents()[1])
    )"));
    // The cast is not checked at run time, so the nodes called menu, quit and play in the data
    // file must keep their present classes.
    auto* quit =
        static_cast<engine::MenuItem*>(global<engine::Node>("root")->getChildByName("menu")->getChildByName("quit"));
    auto* play = static_cast<engine::extension::ControlButton*>(global<engine::Node>("root")->getChildByName("play"));
    quit->activate();
    EXPECT_EQ("quit(-1,cc.MenuItemImage)", takeCalls()); // the item's tag, never set
    // Three events are sent but only two are expected back: dragging inside is not part of the
    // mask 33, so it must stay silent.
    play->sendActionsForControlEvents(engine::extension::Control::EventType::TOUCH_UP_INSIDE);
    play->sendActionsForControlEvents(engine::extension::Control::EventType::DRAG_INSIDE);
    play->sendActionsForControlEvents(engine::extension::Control::EventType::TOUCH_DOWN);
    // The earlier quit call is absent from this text, since takeCalls empties the record each time
    // it is read.
    EXPECT_EQ("play(cc.ControlButton,32)play(cc.ControlButton,1)", takeCalls());
}

TEST_F(BuilderBindings, ASequenceRunsScriptCallFuncsAndChains) {
    readFixture();
    // The functions are filed under the callback names found in the file, and this has to happen
    // before the sequence starts. Only intro is started here; idle must follow through the
    // chaining stored in the file.
    ASSERT_EQ("", run(R"(
        manager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(recorder('intro')), 'introDone')
        manager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(recorder('idle')), 'idleDone')
        manager:runAnimationsForSequenceNamed('intro')
    )"));
    // Twelve steps of 0.125 make 1.5 seconds, enough for both sequences to finish. Small steps let
    // the chained sequence start and run in frames of its own.
    for (int frame = 0; frame < 12; ++frame)
        tick(0.125f);
    // Each function is called once, in playing order, and receives the root layer as its argument.
    EXPECT_EQ("intro(cc.Layer)idle(cc.Layer)", takeCalls());
    EXPECT_EQ("idle", eval("manager:getLastCompletedSequenceName()"));
    // An empty name shows that the chain has stopped and idle did not start itself again.
    EXPECT_EQ("", eval("manager:getRunningSequenceName()"));
}

// Holds a function rather than an object, because parameters are set up before the fixture is. The
// object is thus made inside the running test, when the engine is ready for it.
struct TypeNameCase {
    const char* name;
    engine::Ref* (*make)();
    const char* expected;
};

class BuilderTypeNames : public BuilderBindings, public ::testing::WithParamInterface<TypeNameCase> {};

TEST_P(BuilderTypeNames, AnswerTheMostSpecificClass) {
    // The declared name is just cc.Ref, so the specific answer cannot come from it. The null case
    // has to arrive in the script as nil.
    setGlobal("object", GetParam().make(), "cc.Ref");
    EXPECT_EQ(GetParam().expected, eval("cc.CCBProxy:create():getNodeTypeName(object)"));
    run("object = nil");
}

// Several of these classes derive from others that could match too, as a MenuItemImage is also a
// MenuItem, so the rows show that the derived one wins. A plain node gives "No Support", and nil
// gives "nil" instead of an error. The casts give every lambda the same return type, which the
// function pointer in the case requires.
INSTANTIATE_TEST_SUITE_P(
    Objects, BuilderTypeNames,
    ::testing::Values(
        TypeNameCase{"menuItemImage", [] { return static_cast<engine::Ref*>(engine::MenuItemImage::create()); },
                     "cc.MenuItemImage"},
        TypeNameCase{"controlButton",
                     [] { return static_cast<engine::Ref*>(engine::extension::ControlButton::create()); },
                     "cc.ControlButton"},
        TypeNameCase{"layerGradient", [] { return static_cast<engine::Ref*>(engine::LayerGradient::create()); },
                     "cc.LayerGradient"},
        TypeNameCase{"scale9Sprite", [] { return static_cast<engine::Ref*>(engine::ui::Scale9Sprite::create()); },
                     "ccui.Scale9Sprite"},
        TypeNameCase{"plainNode", [] { return static_cast<engine::Ref*>(engine::Node::create()); }, "No Support"},
        TypeNameCase{"nil", [] { return static_cast<engine::Ref*>(nullptr); }, "nil"}),
    [](const ::testing::TestParamInfo<TypeNameCase>& info) { return std::string(info.param.name); });

// The node and the mask are both script source. An empty mask leaves the argument out altogether,
// which is not the same as passing 0.
struct CallbackCase {
    const char* name;
    const char* node; // a script expression
    const char* mask; // "" for none
    int kinds;        // bit k: filed under kind k
};

class BuilderSetCallback : public BuilderBindings, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(BuilderSetCallback, FilesOneHandlerIdUnderTheKindsOfTheNode) {
    const CallbackCase& c = GetParam();
    // The global keeps the node alive and lets the C++ side look up handlers for the very same
    // object.
    ASSERT_EQ("", run(std::string("target = ") + c.node));
    const int before = handlerCount();
    // A mask of "5" becomes ", 5", so the call ends in three arguments; without a mask it has two.
    const std::string mask = *c.mask ? std::string(", ") + c.mask : "";
    ASSERT_EQ("", run("cc.CCBProxy:create():setCallback(target, function() end" + mask + ")"));
    auto* target = global<engine::Ref>("target");
    int filed = 0, id = 0;
    // Probes each kind from 1 to 15, so a handler filed under an unexpected kind in that range is
    // noticed as well. For the mask 5 the handlers turn up under kinds 7 and 9, and filed becomes
    // 128 + 512 = 640.
    for (int kind = 1; kind <= 15; ++kind) {
        const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(target, static_cast<HandlerType>(kind));
        if (!handler)
            continue;
        filed |= 1 << kind;
        // An id of 0 means none has been seen yet. After that, each further kind must hold the
        // same id, since a single script function was given.
        EXPECT_TRUE(id == 0 || id == handler) << "one id for every kind";
        id = handler;
    }
    EXPECT_EQ(filed, c.kinds);
    // An id filed nowhere is freed at once.
    EXPECT_EQ(handlerCount(), before + (c.kinds ? 1 : 0));
    run("target = nil");
}

// For a control, bit k of the mask leads to kind 7 + k: 5 has bits 0 and 2 set, giving kinds 7 and
// 9. Leaving the mask out acts like bit 0 alone. 512 is bit 9, above the bits that are looked at,
// so nothing is filed. A menu item is filed under kind 1 whatever the mask says.
INSTANTIATE_TEST_SUITE_P(
    Nodes, BuilderSetCallback,
    ::testing::Values(CallbackCase{"menuItemIgnoresTheMask", "cc.MenuItemImage:create()", "6", 1 << 1},
                      CallbackCase{"controlMaskFive", "cc.Control:create()", "5", (1 << 7) | (1 << 9)},
                      CallbackCase{"controlNoMask", "cc.Control:create()", "", 1 << 7},
                      CallbackCase{"controlMaskAboveTheBits", "cc.Control:create()", "512", 0},
                      CallbackCase{"plainNode", "cc.Node:create()", "1", 0}, CallbackCase{"nilNode", "nil", "1", 0}),
    [](const ::testing::TestParamInfo<CallbackCase>& info) { return std::string(info.param.name); });

// The argument numbers in these messages leave out self, so the reader passed to readCCBFromFile
// is argument 2. A value of the wrong class is reported by its script class name, and other values
// by their Lua type.
TEST_F(BuilderBindings, BadArgumentsAreScriptErrors) {
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"cc.CCBAnimationManager:new():setCallFuncForLuaCallbackNamed(cc.CallFunc:create(print))",
         "cc.CCBAnimationManager:setCallFuncForLuaCallbackNamed has wrong number of arguments: 1, was expecting 2\n"},
        {"cc.CCBAnimationManager:new():setCallFuncForLuaCallbackNamed(cc.Node:create(), 'x')",
         "cc.CCBAnimationManager:setCallFuncForLuaCallbackNamed: argument 1 is not a cc.CallFunc, got cc.Node"},
        {"local p = cc.CCBProxy:create(); p:readCCBFromFile('scene.json', p)",
         "cc.CCBProxy:readCCBFromFile: argument 2 is not a cc.CCBReader, got cc.CCBProxy"},
        {"cc.CCBProxy:create():setCallback({}, print)",
         "cc.CCBProxy:setCallback: argument 1 is not a cc.Node, got table"},
        {"cc.CCBProxy:create():getNodeTypeName(7)",
         "cc.CCBProxy:getNodeTypeName: argument 1 is not a cc.Ref, got number"},
        {"cc.CCBReader:new():load('scene.json', 'owner')", "cc.CCBReader:load: argument 2 is not a cc.Ref, got string"},
        {"cc.CCBProxy:create():setCallback(nil)",
         " cc.CCBProxy:setCallback has wrong number of arguments: 1, was expecting 2\n"},
        {"cc.CCBProxy.readCCBFromFile(cc.Node:create(), 'a', nil)",
         "invalid 'self' in function 'cc.CCBProxy:readCCBFromFile': 'cc.CCBProxy' expected, got 'cc.Node'"},
    };
    // run gives an empty string on success, so a call that is wrongly accepted fails here too.
    for (const auto& c : cases)
        EXPECT_EQ(c.error, run(c.code)) << c.code;
}

// Separates three outcomes that are not script errors: nil for a file or reader that is absent, no
// result for an unusable size, and a node when all is well.
TEST_F(BuilderBindings, LoadAndReadGiveNilForWhatTheyCannotRead) {
    ASSERT_EQ("", run("reader = cc.CCBReader:new(); reader:setCCBRootPath(DATA)"));
    EXPECT_EQ("nil", eval("reader:load('missing.json')"));
    EXPECT_EQ("nil", eval("cc.CCBProxy:create():readCCBFromFile('', reader)"));
    // A nil reader is accepted and answered with nil, unlike an object of another class, which
    // raises an error.
    EXPECT_EQ("nil", eval("cc.CCBProxy:create():readCCBFromFile('scene.json', nil)"));
    // A size that is not a table: nothing comes back.
    EXPECT_EQ("0", eval("select('#', reader:load('scene.json', nil, 5))"));
    EXPECT_EQ("cc.Layer", eval("tolua.type(reader:load('scene.json', nil, {width = 100, height = 50}))"));
    // The size given to load has to arrive at the animation manager, and reading it back proves
    // the table was used and not merely accepted.
    EXPECT_EQ("100", eval("reader:getAnimationManager():getRootContainerSize().width"));
}

} // namespace
