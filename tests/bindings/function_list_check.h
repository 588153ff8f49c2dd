#pragma once
// Checks the live class tables of a module against its committed list of
// script functions (one line per class: class, base or "-", functions). The
// list is the one source of what the module binds: what is pending is worked
// out as the listed functions that no registrar (generated or hand-written)
// has set.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "bindings/generator/binding_manifest.h"
#include "function_list.h"

namespace bindings_test {

struct ListTotals {
    int classes = 0;
    int functions = 0; // listed
    int pending = 0;   // listed, not registered
};

// Every listed class is registered under the listed base; every function a
// class holds itself is listed, or named "class.function" in addedByHand
// (hand-written functions outside the list, each of which must be there) or
// added by the tables' "by_hand" lists;
// the listed, the pending and the classes are counted and must match
// expected. With a manifest, every generated class is listed under its
// base and every generated function is listed and registered.
inline void expectModuleMatchesList(lua_State* L, const std::string& listFile, const ListTotals& expected,
                                    const std::vector<BindingClassEntry>* manifest = nullptr,
                                    const std::set<std::string>& addedByHand = {}) {
    const auto listedClasses = function_list::readFunctionList(listFile);
    ASSERT_FALSE(listedClasses.empty()) << listFile;
    ListTotals found;
    int added = 0;
    // What the tables add by hand ("by_hand" lists) is registered by the
    // registrars too; the unit's hand-written list names it.
    std::set<std::string> addedByTables;
    for (size_t i = 0; manifest && i < manifest->size(); ++i)
        for (const char* f : (*manifest)[i].added)
            addedByTables.insert(std::string((*manifest)[i].scriptClass) + "." + f);
    for (const auto& [name, entry] : listedClasses) {
        SCOPED_TRACE(name);
        ++found.classes;
        const std::set<std::string> listed(entry.functions.begin(), entry.functions.end());
        found.functions += static_cast<int>(entry.functions.size());
        luaL_getmetatable(L, name.c_str());
        const bool registered = lua_istable(L, -1);
        // The class's base is the metatable of its metatable.
        bool baseOk = entry.base.empty();
        if (registered && !entry.base.empty() && lua_getmetatable(L, -1)) {
            luaL_getmetatable(L, entry.base.c_str());
            baseOk = lua_rawequal(L, -1, -2);
            lua_pop(L, 2);
        }
        lua_pop(L, 1);
        ASSERT_TRUE(registered) << "not registered";
        EXPECT_TRUE(baseOk) << "base " << entry.base;
        const std::set<std::string> live = function_list::ownFunctions(L, name);
        for (const auto& f : listed)
            found.pending += live.count(f) == 0;
        for (const auto& f : live) {
            const bool byHand = addedByHand.count(name + "." + f) > 0;
            EXPECT_TRUE(listed.count(f) || byHand || addedByTables.count(name + "." + f))
                << f << " is registered but not listed";
            added += byHand;
        }
    }
    EXPECT_EQ(added, static_cast<int>(addedByHand.size())) << "a function named in addedByHand is not registered";
    for (size_t i = 0; manifest && i < manifest->size(); ++i) {
        const BindingClassEntry& generated = (*manifest)[i];
        SCOPED_TRACE(generated.scriptClass);
        const auto listed = listedClasses.find(generated.scriptClass);
        ASSERT_NE(listed, listedClasses.end()) << "generated but not listed";
        EXPECT_EQ(listed->second.base, generated.base);
        const std::set<std::string> names(listed->second.functions.begin(), listed->second.functions.end());
        const std::set<std::string> live = function_list::ownFunctions(L, generated.scriptClass);
        for (const char* f : generated.built) {
            EXPECT_TRUE(names.count(f)) << f << " is generated but not listed";
            EXPECT_TRUE(live.count(f)) << f << " is generated but not registered";
        }
    }
    EXPECT_EQ(found.classes, expected.classes) << listFile;
    EXPECT_EQ(found.functions, expected.functions) << listFile;
    EXPECT_EQ(found.pending, expected.pending) << listFile;
    std::printf("%s: %d classes, %d script functions: %d registered, %d pending\n",
                listFile.substr(listFile.find_last_of('/') + 1).c_str(), found.classes, found.functions,
                found.functions - found.pending, found.pending);
}

} // namespace bindings_test
