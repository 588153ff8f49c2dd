// Module ccui after its opener: every class of the committed list with its
// base chain, every listed function registered, and the hand-written
// functions in place.

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <typeinfo>

#include "bindings/generator/binding_manifest.h"
#include "tests/bindings/function_list.h"
#include "tests/bindings/function_list_check.h"
#include "bindings/ModuleRegistrars.h"
#include "engine/ui/ListView.h"
#include "lua_engine_ui_auto.h"
#include "scripting/tolua/type_maps.h"
#include "tests/bindings/ui/ui_fixture.h"

namespace manual_test {
namespace {

// Checks what opening ccui leaves behind: class tables and registry metatables in the Lua state,
// and the C++ maps that tie type names to script names. Expected classes and bases come from a
// text file, which readList parses into a map keyed by full class name. Most tests evaluate short
// Lua expressions in the fixture's state L, and the last one opens the module on a bare state of
// its own. Comparing function values is the usual probe, since equal values mean a class inherits
// the function and unequal ones mean it has its own.
std::map<std::string, function_list::ListedClass> readList() {
    return function_list::readFunctionList(VARNOKT_SOURCE_DIR "/tests/bindings/data/ccui_functions.txt");
}

// Hand-written functions of names the list does not hold.
const std::set<std::string> kAdded = {
    "ccui.Widget.addTouchEventListener",    "ccui.Widget.addClickEventListener",
    "ccui.PageView.addScrollEventListener", "ccui.ListView.addScrollViewEventListener",
    "ccui.LayoutParameter.setMargin",       "ccui.LayoutParameter.getMargin",
};

TEST_F(UiScript, ClassTablesMatchTheCommittedFunctionList) {
    // Every listed class is generated: the manifest and the list hold the same classes.
    EXPECT_EQ(lua_engine_ui_manifest().size(), 29u);
    // The counts are written out by hand, so a class added to the list changes the 29 here and in
    // the size check above. kAdded goes along because its names are registered without being
    // listed.
    bindings_test::expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/bindings/data/ccui_functions.txt",
                                           {/*classes*/ 29, /*functions*/ 511, /*pending*/ 0},
                                           &lua_engine_ui_manifest(), kAdded);
}

TEST_F(UiScript, EveryClassIsAClassTableWithItsBaseChain) {
    for (const auto& [name, cls] : readList()) {
        SCOPED_TRACE(name);
        // Cuts the five characters of "ccui.", so "ccui.ListView" gives "ListView". A listed name
        // shorter than five characters would make substr throw.
        const std::string shortName = name.substr(5);
        EXPECT_EQ(eval("ccui." + shortName + "['.isclass']"), "true");
        EXPECT_EQ(eval("getmetatable(ccui." + shortName + ") == debug.getregistry()['" + name + "']"), "true");
        // Inheritance sits one step further on: the metatable of a class's metatable is that of
        // its base. Classes listed without a base skip the comparison.
        const std::string parent = "getmetatable(debug.getregistry()['" + name + "'])";
        if (!cls.base.empty()) {
            EXPECT_EQ(eval(parent + " == debug.getregistry()['" + cls.base + "']"), "true");
        }
        EXPECT_EQ(g_typeCast[shortName], name);
    }
    // Helper stands outside the cc.Ref chain, so the reference counting functions must not resolve
    // on it.
    EXPECT_EQ(eval("ccui.Helper.retain"), "nil");
    EXPECT_EQ(eval("ccui.Helper.getReferenceCount"), "nil");
    // Each comparison climbs further from ListView: to ScrollView, Layout, Widget, cc.Node and
    // finally cc.Ref.
    EXPECT_EQ(eval("ccui.ListView.scrollToTop == ccui.ScrollView.scrollToTop"), "true");
    EXPECT_EQ(eval("ccui.ListView.setBackGroundColor == ccui.Layout.setBackGroundColor"), "true");
    EXPECT_EQ(eval("ccui.ListView.setTouchEnabled == ccui.Widget.setTouchEnabled"), "true");
    EXPECT_EQ(eval("ccui.ListView.addChild == cc.Node.addChild"), "true");
    EXPECT_EQ(eval("ccui.ListView.retain == cc.Ref.retain"), "true");
    // rawget ignores the metatable chain, so this proves that Button holds its own create instead
    // of finding Widget's.
    EXPECT_EQ(eval("type(rawget(debug.getregistry()['ccui.Button'], 'create'))"), "function");
    EXPECT_EQ(eval("ccui.Button.create == ccui.Widget.create"), "false");
    EXPECT_EQ(eval("ccui.Scale9Sprite.addChild == cc.Node.addChild"), "true");
    EXPECT_EQ(g_luaType[typeid(engine::ui::ListView).name()], "ccui.ListView");
}

TEST_F(UiScript, HandWrittenFunctionsResolve) {
    const char* functions[] = {
        "ccui.Widget.addTouchEventListener",
        "ccui.Widget.addClickEventListener",
        "ccui.CheckBox.addEventListener",
        "ccui.Slider.addEventListener",
        "ccui.TextField.addEventListener",
        "ccui.PageView.addEventListener",
        "ccui.PageView.addScrollEventListener",
        "ccui.ScrollView.addEventListener",
        "ccui.ListView.addEventListener",
        "ccui.ListView.addScrollViewEventListener",
        "ccui.LayoutParameter.setMargin",
        "ccui.LayoutParameter.getMargin",
        "ccui.EditBox.registerScriptEditBoxHandler",
        "ccui.EditBox.unregisterScriptEditBoxHandler",
        "cc.EventListenerFocus.create",
        "cc.EventListenerFocus.registerScriptHandler",
        "cc.EventListenerFocus.clone",
    };
    // An inherited function also passes this type check. The message checks below are what tell
    // the ScrollView, ListView and PageView forms apart.
    for (const char* function : functions)
        EXPECT_EQ(eval(std::string("type(") + function + ")"), "function") << function;
    // The replaced forms answer a wrong count with the hand-written message.
    ASSERT_EQ("",
              run("view = ccui.ScrollView:create(); list = ccui.ListView:create(); pages = ccui.PageView:create()"));
    // The colon passes the object itself, which is not counted, hence 0 in the message.
    EXPECT_EQ(run("view:addEventListener()"),
              "'addEventListener' function of ScrollView has wrong number of arguments: 0, was expecting 1\n");
    EXPECT_EQ(run("list:addEventListener()"),
              "'addEventListener' function of ListView has wrong number of arguments: 0, was expecting 1\n");
    EXPECT_EQ(run("pages:addEventListener()"),
              "'addEventListener' function of PageView has wrong number of arguments: 0, was expecting 1\n");
    // The generated forms, still reachable by their binding, hand the engine an empty listener.
    lua_pushcfunction(L, lua_engine_ui_ScrollView_addEventListener);
    // lua_setglobal pops the function pushed above, which leaves the stack level and lets scripts
    // call the binding by name.
    lua_setglobal(L, "generatedAddEventListener");
    EXPECT_EQ(eval("generatedAddEventListener(view, print) == view"), "true");
    // The generated message puts the class before a colon and ends in a space and a newline, so it
    // cannot be confused with the hand-written one.
    EXPECT_EQ(run("generatedAddEventListener(view)"),
              "ccui.ScrollView:addEventListener has wrong number of arguments: 0, was expecting 1 \n");
    // The fixture's TearDown does not clear this name, so the test does it.
    run("generatedAddEventListener = nil");
}

TEST_F(UiScript, OpeningWithoutAGlobalsTableRegistersNothing) {
    // A separate state keeps the missing globals table away from L, which the fixture still needs
    // for its teardown.
    lua_State* bare = luaL_newstate();
    lua_pushnil(bare);
    lua_setfield(bare, LUA_GLOBALSINDEX, "_G");
    // The opener still returns 1 when it has registered nothing, so its result does not show
    // whether ccui exists.
    EXPECT_EQ(lua_engine_ui_openModule(bare), 1);
    lua_getfield(bare, LUA_GLOBALSINDEX, "ccui");
    EXPECT_TRUE(lua_isnil(bare, -1));
    // The looked-up nil has to go first, so that the height check counts only values the opener
    // left on the stack.
    lua_pop(bare, 1);
    EXPECT_EQ(lua_gettop(bare), 0);
    lua_close(bare);
}

} // namespace
} // namespace manual_test
