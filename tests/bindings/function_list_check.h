#pragma once
// Checks the live class tables of a module against its committed list of
// script functions (one line per class: class, base or "-", functions).

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <lua.hpp>

#include "bindings/generator/binding_manifest.h"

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
    std::ifstream in(listFile);
    ASSERT_TRUE(in) << listFile;
    std::string line;
    *classes = *functions = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, base, function;
        words >> name >> base;
        SCOPED_TRACE(name);
        ++*classes;
        std::set<std::string> listed;
        while (words >> function)
            listed.insert(function), ++*functions;
        std::set<std::string> live;
        luaL_getmetatable(L, name.c_str());
        ASSERT_TRUE(lua_istable(L, -1)) << "not registered";
        const int mt = lua_gettop(L);
        for (lua_pushnil(L); lua_next(L, mt); lua_pop(L, 1)) {
            const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
            if (key && lua_iscfunction(L, -1) && std::string(key).compare(0, 2, "__") != 0 && key[0] != '.')
                live.insert(key);
        }
        // The class's base is the metatable of its metatable.
        const bool hasBase = lua_getmetatable(L, mt) != 0;
        if (base == "-") {
            lua_pushboolean(L, !hasBase);
        } else {
            luaL_getmetatable(L, base.c_str());
            lua_pushboolean(L, hasBase && lua_rawequal(L, -1, -2));
            lua_remove(L, -2);
        }
        const bool baseOk = lua_toboolean(L, -1);
        lua_settop(L, mt - 1);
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
        if (base != "-") {
            EXPECT_TRUE(baseOk) << "base " << base;
        }
    }
}

} // namespace bindings_test
