// Module cc after lua_engine_registerAll: every class of the committed list
// exists with its base, and every script function of the list is registered.

#include <map>
#include <set>
#include <string>

#include "bindings/generator/binding_manifest.h"
#include "tests/bindings/function_list.h"
#include "tests/bindings/function_list_check.h"
#include "tests/bindings/bindings_fixture.h"
#include "scripting/tolua/type_maps.h"

namespace bindings_test {
namespace {

// Compares the registered module with a committed text list, which this helper parses into a map
// from class name to its entry. The tests check the list against the manifest and the live Lua
// state, then walk each class table and its base chain, then the two type maps, and finally a few
// lookups where inheritance matters.
std::map<std::string, function_list::ListedClass> readFunctionList() {
    return function_list::readFunctionList(VARNOKT_SOURCE_DIR "/tests/bindings/data/cc_functions.txt");
}

} // namespace

TEST_F(BindingsTest, ClassTablesMatchTheCommittedFunctionList) {
    // Every listed class is generated: the manifest and the list hold the same classes.
    EXPECT_EQ(lua_engine_cc_manifest().size(), 250u);
    // The counts are written out as well, so that entries lost from both the list and the bindings
    // do not go unnoticed. Adding a class or function means updating them together with the list.
    expectModuleMatchesList(L, VARNOKT_SOURCE_DIR "/tests/bindings/data/cc_functions.txt",
                            {/*classes*/ 250, /*functions*/ 1380, /*pending*/ 0}, &lua_engine_cc_manifest());
}

TEST_F(BindingsTest, EveryClassIsAClassTableWithItsBaseChain) {
    for (const auto& [name, cls] : readFunctionList()) {
        SCOPED_TRACE(name);
        // Drops the leading 'cc.', so cc.Sprite becomes Sprite.
        const std::string shortName = name.substr(3);
        EXPECT_EQ(eval("cc." + shortName + "['.isclass']"), "true");
        EXPECT_EQ(eval("getmetatable(cc." + shortName + ") == debug.getregistry()['" + name + "']"), "true");
        // A class table's metatable is stored in the registry under the full class name, and the
        // metatable of that one is the base class's. The expression therefore climbs one step up
        // the chain.
        const std::string parent = "getmetatable(debug.getregistry()['" + name + "'])";
        if (!cls.base.empty())
            EXPECT_EQ(eval(parent + " == debug.getregistry()['" + cls.base + "']"), "true");
        else
            EXPECT_EQ(eval("rawget(" + parent + ", 'retain')"), "nil");
        EXPECT_EQ(g_typeCast[shortName], name);
    }
}

// The set removes duplicates. Its size equals the map's only if no two native types lead to the
// same script class.
TEST_F(BindingsTest, TypeMapsHoldOneEntryPerClass) {
    EXPECT_EQ(g_luaType.size(), 250u);
    std::set<std::string> values;
    for (const auto& [typeName, scriptClass] : g_luaType)
        values.insert(scriptClass);
    EXPECT_EQ(values.size(), 250u);
    EXPECT_EQ(g_typeCast["Sprite"], "cc.Sprite");
}

TEST_F(BindingsTest, ClassesWithoutBaseDoNotReachRefFunctions) {
    EXPECT_EQ(eval("cc.Director.retain"), "nil");
    EXPECT_EQ(eval("cc.FileUtils.getReferenceCount"), "nil");
    EXPECT_EQ(eval("type(cc.Node.retain)"), "function");
}

// Comparing function values tells inheritance from overriding: 'true' means that the derived class
// finds the very function of its base, 'false' that it has one of its own.
TEST_F(BindingsTest, InheritedFunctionsResolveThroughTheChain) {
    EXPECT_EQ(eval("cc.LayerGradient.addChild == cc.Node.addChild"), "true");
    EXPECT_EQ(eval("cc.MenuItemSprite.selected == cc.MenuItem.selected"), "false");
    EXPECT_EQ(eval("cc.MenuItemAtlasFont.setString == cc.MenuItemLabel.setString"), "true");
    EXPECT_EQ(eval("cc.ParallaxNode.addChild == cc.Node.addChild"), "false");
    EXPECT_EQ(eval("cc.EventListenerTouchOneByOne.isEnabled == cc.EventListener.isEnabled"), "true");
}

} // namespace bindings_test
