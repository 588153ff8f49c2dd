#pragma once
// Checks the live class tables of a module against its committed list of
// script functions (one line per class: class, base or "-", functions).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <lua.hpp>

#include "bindings/generator/binding_manifest.h"
#include "function_list.h"

namespace bindings_test {

// Every listed class is registered under the listed base, and each listed
// function is either one of its own C functions or, when a manifest is given,
// still pending there (never both); nothing else is registered. The totals
// are returned, and how many of the listed functions are live. Hand-written
// functions not built yet are named "class:function" in handWrittenToCome.
inline void expectClassesMatchList(lua_State* L, const std::string& listFile, int* classes, int* functions,
                                   const std::vector<BindingClassEntry>* manifest = nullptr, int* liveCount = nullptr,
                                   const std::set<std::string>& handWrittenToCome = {})
{
    const auto listedClasses = function_list::readFunctionList(listFile);
    ASSERT_FALSE(listedClasses.empty()) << listFile;
    *classes = *functions = 0;
    for (const auto& [name, entry] : listedClasses) {
        SCOPED_TRACE(name);
        ++*classes;
        const std::set<std::string> listed(entry.functions.begin(), entry.functions.end());
        *functions += static_cast<int>(entry.functions.size());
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
        std::set<std::string> pending;
        for (size_t i = 0; manifest && i < manifest->size(); ++i)
            if (name == (*manifest)[i].scriptClass)
                pending.insert((*manifest)[i].pending.begin(), (*manifest)[i].pending.end());
        for (const auto& f : listed) {
            if (!manifest) {
                EXPECT_TRUE(live.count(f)) << f << " is not registered";
            } else if (!live.count(f) && !pending.count(f) && !handWrittenToCome.count(name + ":" + f)) {
                ADD_FAILURE() << f << " is neither registered nor pending";
            }
            EXPECT_FALSE(live.count(f) && pending.count(f)) << f << " is both registered and pending";
            if (liveCount && live.count(f))
                ++*liveCount;
        }
        for (const auto& f : live)
            EXPECT_TRUE(listed.count(f)) << f << " is registered but not listed";
    }
}

} // namespace bindings_test
