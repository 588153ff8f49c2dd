// Module ccui after its opener: every class of the committed list with its
// base chain, every listed function either registered or still pending in
// the class tables, and the hand-written functions in place.

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <typeinfo>

#include "bindings/generator/binding_manifest.h"
#include "function_list.h"
#include "bindings/manual/ui_extenders.h"
#include "engine/ui/ListView.h"
#include "lua_engine_ui_auto.h"
#include "scripting/tolua/type_maps.h"
#include "ui_script_fixture.h"

namespace manual_test {
namespace {

using function_list::ownFunctions;

// Gives the list keyed by full script class name, such as ccui.Layout, with each class's base and
// function names. The path is joined at compile time from the source directory and the literal
// after it.
std::map<std::string, function_list::ListedClass> readList()
{
    return function_list::readFunctionList(VARNOKT_SOURCE_DIR "/tests/bindings/data/ccui_functions.txt");
}


// What the hand-written additions set: names the generated tables also
// list (replacements, live even where the generated form is still pending),
// and names of their own.
const std::set<std::string> kReplaced = {
    "ccui.CheckBox.addEventListener", "ccui.Slider.addEventListener",   "ccui.TextField.addEventListener",
    "ccui.PageView.addEventListener", "ccui.ScrollView.addEventListener", "ccui.ListView.addEventListener",
    "ccui.EditBox.registerScriptEditBoxHandler", "ccui.EditBox.unregisterScriptEditBoxHandler",
};
// None of these is in the committed list, so the search for unlisted functions has to let them
// through by name.
const std::set<std::string> kAdded = {
    "ccui.Widget.addTouchEventListener",     "ccui.Widget.addClickEventListener",
    "ccui.PageView.addScrollEventListener",  "ccui.ListView.addScrollViewEventListener",
    "ccui.LayoutParameter.setMargin",        "ccui.LayoutParameter.getMargin",
};

// Compares three sources for each class: the committed list, the manifest's pending names and the
// functions found in the Lua state. The check runs both ways, so a missing function fails and so
// does an extra one.
TEST_F(UiScript, ClassTablesMatchTheCommittedFunctionList) {
    const auto listed = readList();
    ASSERT_EQ(listed.size(), 29u);
    // Holds pointers to the manifest's own entries, so the list they come from has to outlive the
    // loop below.
    std::map<std::string, const BindingClassEntry*> manifest;
    for (const auto& entry : lua_engine_ui_manifest())
        manifest[entry.scriptClass] = &entry;
    // With equal counts, finding each listed class in the manifest also proves that the manifest
    // has no class of its own.
    ASSERT_EQ(manifest.size(), 29u);

    std::size_t total = 0, built = 0, pending = 0;
    for (const auto& [name, cls] : listed) {
        SCOPED_TRACE(name);
        // This must stop the test, because operator[] on the next line would add a null pointer
        // for an unknown name and then read through it.
        ASSERT_TRUE(manifest.count(name));
        const BindingClassEntry& entry = *manifest[name];
        EXPECT_EQ(entry.base, cls.base);
        const std::set<std::string> live = ownFunctions(L, name);
        const std::set<std::string> pendingNames(entry.pending.begin(), entry.pending.end());
        const std::set<std::string> listedNames(cls.functions.begin(), cls.functions.end());
        for (const auto& function : cls.functions) {
            ++total;
            const bool isPending = pendingNames.count(function) > 0;
            const bool isLive = live.count(function) > 0;
            // A replaced function may be live and pending at once, so only live is required. For
            // the others exactly one must hold: EXPECT_NE fails when both are true and when
            // neither is.
            if (kReplaced.count(name + "." + function))
                EXPECT_TRUE(isLive) << function;
            else
                EXPECT_NE(isLive, isPending) << function;
            pending += isPending;
            built += !isPending;
        }
        // The comparison above accepts a pending function; this line does not, so each class must
        // be fully built.
        EXPECT_TRUE(pendingNames.empty());
        // The other direction: a function found in the Lua state must be in the list or among the
        // additions.
        for (const auto& function : live)
            EXPECT_TRUE(listedNames.count(function) || kAdded.count(name + "." + function))
                << function << " is registered but not listed";
        for (const auto& function : pendingNames)
            EXPECT_TRUE(listedNames.count(function)) << function << " is pending but not listed";
    }
    // The totals are fixed numbers, so a change to the list has to be repeated here even when list
    // and bindings agree.
    EXPECT_EQ(total, 511u);
    EXPECT_EQ(built, 511u);
    EXPECT_EQ(pending, 0u);
    std::printf("module ccui: %zu classes, %zu script functions: %zu built, %zu pending\n", listed.size(), total,
                built, pending);
}

// Follows the metatables that inheritance runs on. A class table has the class's registry entry as
// its metatable, and that entry has the base's entry as its own.
TEST_F(UiScript, EveryClassIsAClassTableWithItsBaseChain) {
    for (const auto& [name, cls] : readList()) {
        SCOPED_TRACE(name);
        // Drops the five characters of "ccui.", so ccui.Layout becomes Layout. This needs each
        // listed name to carry that prefix.
        const std::string shortName = name.substr(5);
        EXPECT_EQ(eval("ccui." + shortName + "['.isclass']"), "true");
        EXPECT_EQ(eval("getmetatable(ccui." + shortName + ") == debug.getregistry()['" + name + "']"), "true");
        const std::string parent = "getmetatable(debug.getregistry()['" + name + "'])";
        // A class without a base has no parent entry to compare with.
        if (!cls.base.empty()) {
            EXPECT_EQ(eval(parent + " == debug.getregistry()['" + cls.base + "']"), "true");
        }
        EXPECT_EQ(g_typeCast[shortName], name);
    }
    // Helper is no cc.Ref, so the reference counting functions must not be reachable through it.
    EXPECT_EQ(eval("ccui.Helper.retain"), "nil");
    EXPECT_EQ(eval("ccui.Helper.getReferenceCount"), "nil");
    // Equal function values show that the lookup climbs the chain and finds the same function, not
    // a copy, one step further up with each line: ScrollView, Layout, Widget, Node, Ref.
    EXPECT_EQ(eval("ccui.ListView.scrollToTop == ccui.ScrollView.scrollToTop"), "true");
    EXPECT_EQ(eval("ccui.ListView.setBackGroundColor == ccui.Layout.setBackGroundColor"), "true");
    EXPECT_EQ(eval("ccui.ListView.setTouchEnabled == ccui.Widget.setTouchEnabled"), "true");
    EXPECT_EQ(eval("ccui.ListView.addChild == cc.Node.addChild"), "true");
    EXPECT_EQ(eval("ccui.ListView.retain == cc.Ref.retain"), "true");
    // rawget ignores metatables, so create has to be in the button's own table and not come from
    // Widget.
    EXPECT_EQ(eval("type(rawget(debug.getregistry()['ccui.Button'], 'create'))"), "function");
    EXPECT_EQ(eval("ccui.Button.create == ccui.Widget.create"), "false");
    EXPECT_EQ(eval("ccui.Scale9Sprite.addChild == cc.Node.addChild"), "true");
    // The key is the C++ type name, which leads from an object's real type to its script class.
    EXPECT_EQ(g_luaType[typeid(engine::ui::ListView).name()], "ccui.ListView");
}

TEST_F(UiScript, HandWrittenFunctionsResolve) {
    const char* functions[] = {
        "ccui.Widget.addTouchEventListener", "ccui.Widget.addClickEventListener",
        "ccui.CheckBox.addEventListener",    "ccui.Slider.addEventListener",
        "ccui.TextField.addEventListener",   "ccui.PageView.addEventListener",
        "ccui.PageView.addScrollEventListener", "ccui.ScrollView.addEventListener",
        "ccui.ListView.addEventListener",    "ccui.ListView.addScrollViewEventListener",
        "ccui.LayoutParameter.setMargin",    "ccui.LayoutParameter.getMargin",
        "ccui.EditBox.registerScriptEditBoxHandler", "ccui.EditBox.unregisterScriptEditBoxHandler",
        "cc.EventListenerFocus.create",      "cc.EventListenerFocus.registerScriptHandler",
        "cc.EventListenerFocus.clone",
    };
    for (const char* function : functions)
        EXPECT_EQ(eval(std::string("type(") + function + ")"), "function") << function;
    // The replaced forms answer a wrong count with the hand-written message.
    ASSERT_EQ("", run("view = ccui.ScrollView:create(); list = ccui.ListView:create(); pages = ccui.PageView:create()"));
    // The quoted wording belongs to the hand-written form. The generated one answers the same
    // mistake in other words, as shown below, so the text tells which of the two is installed.
    EXPECT_EQ(run("view:addEventListener()"),
              "'addEventListener' function of ScrollView has wrong number of arguments: 0, was expecting 1\n");
    EXPECT_EQ(run("list:addEventListener()"),
              "'addEventListener' function of ListView has wrong number of arguments: 0, was expecting 1\n");
    EXPECT_EQ(run("pages:addEventListener()"),
              "'addEventListener' function of PageView has wrong number of arguments: 0, was expecting 1\n");
    // The generated forms, still reachable by their binding, hand the engine an empty listener.
    lua_pushcfunction(L, lua_engine_ui_ScrollView_addEventListener);
    // Stored under a plain global name, the generated function can be called from a script with
    // the view passed as self.
    lua_setglobal(L, "generatedAddEventListener");
    EXPECT_EQ(eval("generatedAddEventListener(view, print) == view"), "true");
    // Self is not counted, so a call with the view alone has 0 arguments.
    EXPECT_EQ(run("generatedAddEventListener(view)"),
              "ccui.ScrollView:addEventListener has wrong number of arguments: 0, was expecting 1 \n");
    run("generatedAddEventListener = nil");
}

// Uses a Lua state of its own, so the fixture's state, where the module is already open, is not
// touched.
TEST_F(UiScript, OpeningWithoutAGlobalsTableRegistersNothing) {
    lua_State* bare = luaL_newstate();
    lua_pushnil(bare);
    lua_setfield(bare, LUA_GLOBALSINDEX, "_G");
    // The opener returns 1 here as well, yet leaves nothing on the stack: after the one value
    // fetched below is popped, the top is 0.
    EXPECT_EQ(lua_engine_ui_openModule(bare), 1);
    lua_getfield(bare, LUA_GLOBALSINDEX, "ccui");
    EXPECT_TRUE(lua_isnil(bare, -1));
    lua_pop(bare, 1);
    EXPECT_EQ(lua_gettop(bare), 0);
    lua_close(bare);
    // A null state is answered with 0 and not used.
    EXPECT_EQ(lua_engine_ui_registerManual(nullptr), 0);
}

} // namespace
} // namespace manual_test
