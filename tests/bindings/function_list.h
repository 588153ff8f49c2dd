#pragma once
// The committed lists of script functions (one line per class: class, base
// or "-", then its functions) and the functions a live class really has.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

namespace function_list {

struct ListedClass {
    std::string base; // "" for none
    std::vector<std::string> functions;
};

// A class on two lines, or a function twice on its line, fails the test
// that reads the list: each name is counted once in the module's totals.
inline std::map<std::string, ListedClass> readFunctionList(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path << " cannot be read";
    std::map<std::string, ListedClass> classes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, base, function;
        words >> name >> base;
        EXPECT_FALSE(classes.count(name)) << path << ": class " << name << " is listed twice";
        ListedClass& entry = classes[name];
        entry.base = base == "-" ? "" : base;
        entry.functions.clear();
        std::set<std::string> seen;
        while (words >> function) {
            EXPECT_TRUE(seen.insert(function).second) << path << ": " << name << "." << function << " is listed twice";
            entry.functions.push_back(function);
        }
    }
    return classes;
}

// Names of the C functions stored in a class's registry metatable (its own
// ones, not inherited; metamethods and runtime entries left out).
inline std::set<std::string> ownFunctions(lua_State* L, const std::string& scriptClass) {
    std::set<std::string> names;
    luaL_getmetatable(L, scriptClass.c_str());
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
                const std::string key = lua_tostring(L, -2);
                if (key.compare(0, 2, "__") != 0 && key[0] != '.')
                    names.insert(key);
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return names;
}

} // namespace function_list
