// Module cc after lua_engine_registerAll: every class of the committed list
// exists with its base, and every script function of the list is either
// registered or still pending in the class tables.

#include <map>
#include <set>
#include <string>

#include "bindings/generator/binding_manifest.h"
#include "function_list.h"
#include "bindings_fixture.h"
#include "scripting/tolua/type_maps.h"

namespace bindings_test {
namespace {

using function_list::ownFunctions;

// Wraps the shared list parser with the path of module cc's list, so both tests below walk the
// same data. The path is joined from string literals at compile time, so VARNOKT_SOURCE_DIR must
// be a literal.
std::map<std::string, function_list::ListedClass> readFunctionList()
{
    return function_list::readFunctionList(VARNOKT_SOURCE_DIR "/tests/bindings/data/cc_functions.txt");
}

} // namespace

TEST_F(BindingsTest, ClassTablesMatchTheCommittedFunctionList)
{
    const auto listed = readFunctionList();
    ASSERT_EQ(listed.size(), 250u);

    std::map<std::string, const BindingClassEntry*> manifest;
    for (const auto& entry : lua_engine_cc_manifest())
        manifest[entry.scriptClass] = &entry;
    // Entries are keyed by script class, so two entries for one class would collapse into one.
    // With both maps at 250 and each listed name looked up below, neither side can hold a class
    // the other lacks.
    ASSERT_EQ(manifest.size(), 250u);

    size_t total = 0, built = 0, pending = 0;
    for (const auto& [name, cls] : listed) {
        SCOPED_TRACE(name);
        // Has to stop the test here: operator[] on the next line would insert a null pointer for a
        // missing class and then dereference it.
        ASSERT_TRUE(manifest.count(name)) << "no class table";
        const BindingClassEntry& entry = *manifest[name];
        EXPECT_EQ(entry.base, cls.base);

        const std::set<std::string> live = ownFunctions(L, name);
        const std::set<std::string> pendingNames(entry.pending.begin(), entry.pending.end());
        const std::set<std::string> listedNames(cls.functions.begin(), cls.functions.end());
        for (const auto& function : cls.functions) {
            ++total;
            const bool isLive = live.count(function) > 0;
            const bool isPending = pendingNames.count(function) > 0;
            // Inequality of the two flags works as an exclusive or: true/true (registered and
            // still pending) fails, and so does false/false (lost altogether).
            EXPECT_NE(isLive, isPending) << function << (isLive ? " is both registered and pending"
                                                                 : " is neither registered nor pending");
            built += isLive;
            pending += isPending;
        }
        // The loop above visits listed names, so a registered or pending name outside the list
        // would go unnoticed without these two reverse passes.
        for (const auto& function : live)
            EXPECT_TRUE(listedNames.count(function)) << function << " is registered but not in the list";
        for (const auto& function : pendingNames)
            EXPECT_TRUE(listedNames.count(function)) << function << " is pending but not in the list";
    }
    // Pins the length of the list itself. Deleting a name from the list and from the class tables
    // together would satisfy the checks above, but not this total.
    EXPECT_EQ(total, 1380u);
    std::printf("module cc: %zu classes, %zu script functions: %zu built, %zu pending\n",
                listed.size(), total, built, pending);
}

TEST_F(BindingsTest, EveryClassIsAClassTableWithItsBaseChain)
{
    for (const auto& [name, cls] : readFunctionList()) {
        SCOPED_TRACE(name);
        // Cuts the three characters of "cc.", so "cc.Sprite" becomes "Sprite".
        const std::string shortName = name.substr(3);
        EXPECT_EQ(eval("cc." + shortName + "['.isclass']"), "true");
        EXPECT_EQ(eval("getmetatable(cc." + shortName + ") == debug.getregistry()['" + name + "']"), "true");
        const std::string parent = "getmetatable(debug.getregistry()['" + name + "'])";
        // The base chain is a chain of metatables. Without a base, rawget looks at the parent
        // table alone, past any __index, to show that 'retain' was not put there.
        if (!cls.base.empty())
            EXPECT_EQ(eval(parent + " == debug.getregistry()['" + cls.base + "']"), "true");
        else
            EXPECT_EQ(eval("rawget(" + parent + ", 'retain')"), "nil");
        EXPECT_EQ(g_typeCast[shortName], name);
    }
}

TEST_F(BindingsTest, TypeMapsHoldOneEntryPerClass)
{
    EXPECT_EQ(g_luaType.size(), 250u);
    std::set<std::string> values;
    for (const auto& [typeName, scriptClass] : g_luaType)
        values.insert(scriptClass);
    // The set drops repeated values, so 250 entries with 250 distinct values means that no two
    // engine types share a script class.
    EXPECT_EQ(values.size(), 250u);
    EXPECT_EQ(g_typeCast["Sprite"], "cc.Sprite");
}

TEST_F(BindingsTest, ClassesWithoutBaseDoNotReachRefFunctions)
{
    EXPECT_EQ(eval("cc.Director.retain"), "nil");
    EXPECT_EQ(eval("cc.FileUtils.getReferenceCount"), "nil");
    // Counter-check for the two nils above, which would also appear if retain were registered
    // nowhere.
    EXPECT_EQ(eval("type(cc.Node.retain)"), "function");
}

TEST_F(BindingsTest, InheritedFunctionsResolveThroughTheChain)
{
    EXPECT_EQ(eval("cc.LayerGradient.addChild == cc.Node.addChild"), "true");
    // Lua compares functions by identity. "false" therefore means that the class registers its own
    // version, while "true" means that lookup climbed to the very function of the base.
    EXPECT_EQ(eval("cc.MenuItemSprite.selected == cc.MenuItem.selected"), "false");
    EXPECT_EQ(eval("cc.MenuItemAtlasFont.setString == cc.MenuItemLabel.setString"), "true");
    EXPECT_EQ(eval("cc.ParallaxNode.addChild == cc.Node.addChild"), "false");
    EXPECT_EQ(eval("cc.EventListenerTouchOneByOne.isEnabled == cc.EventListener.isEnabled"), "true");
}

} // namespace bindings_test
