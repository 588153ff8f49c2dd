#pragma once
// The committed lists of script functions (one line per class: class, base
// or "-", then its functions) and the functions a live class really has.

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

inline std::map<std::string, ListedClass> readFunctionList(const std::string& path)
{
    std::ifstream in(path);
    std::map<std::string, ListedClass> classes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, base, function;
        words >> name >> base;
        ListedClass& entry = classes[name];
        entry.base = base == "-" ? "" : base;
        while (words >> function)
            entry.functions.push_back(function);
    }
    return classes;
}

// Names of the C functions stored in a class's registry metatable (its own
// ones, not inherited; metamethods and runtime entries left out).
inline std::set<std::string> ownFunctions(lua_State* L, const std::string& scriptClass)
{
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
