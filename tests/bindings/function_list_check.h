#pragma once
// Checks the live class tables of a module against its committed list of
// script functions (one line per class: class, base or "-", functions).

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <lua.hpp>

namespace bindings_test {

// Every listed class is registered with exactly the listed functions as its
// own C functions, under the listed base; the totals are returned.
inline void expectClassesMatchList(lua_State* L, const std::string& listFile, int* classes, int* functions)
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
            if (key && lua_iscfunction(L, -1) && key[0] != '_' && key[0] != '.')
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
        EXPECT_EQ(live, listed);
        if (base != "-") {
            EXPECT_TRUE(baseOk) << "base " << base;
        }
    }
}

} // namespace bindings_test
