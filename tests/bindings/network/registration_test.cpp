// The network module's classes after its opener: each class of the committed
// list has exactly the listed functions and properties, and its base.
#include "tests/bindings/manual_fixture.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace manual_test {
namespace {

// Keys of the registry metatable's entries (C functions not named "__..." or
// ".xxx"), or of its ".get" table when accessors is true.
std::set<std::string> liveNames(lua_State* L, const std::string& scriptClass, bool accessors) {
    std::set<std::string> names;
    luaL_getmetatable(L, scriptClass.c_str());
    if (accessors && lua_istable(L, -1)) {
        lua_getfield(L, -1, ".get");
        lua_remove(L, -2);
    }
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
                std::string key = lua_tostring(L, -2);
                if (key.compare(0, 2, "__") != 0 && key[0] != '.')
                    names.insert(key);
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return names;
}

using NetworkRegistration = ManualTest;

TEST_F(NetworkRegistration, ClassesMatchTheCommittedFunctionList) {
    registerNetworkClasses(L);
    std::ifstream in(VARNOKT_SOURCE_DIR "/tests/bindings/data/network_functions.txt");
    std::string line;
    int classes = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, base, word;
        words >> name >> base;
        SCOPED_TRACE(name);
        std::set<std::string> functions, properties;
        bool inProperties = false;
        while (words >> word) {
            if (word == "|")
                inProperties = true;
            else
                (inProperties ? properties : functions).insert(word);
        }
        EXPECT_EQ(functions, liveNames(L, name, false));
        EXPECT_EQ(properties, liveNames(L, name, true));
        const std::string parent = "getmetatable(debug.getregistry()['" + name + "'])";
        if (base == "-")
            EXPECT_EQ("nil", eval("rawget(" + parent + ", 'retain')"));
        else
            EXPECT_EQ("true", eval(parent + " == debug.getregistry()['" + base + "']"));
        ++classes;
    }
    EXPECT_GT(classes, 0);
}

} // namespace
} // namespace manual_test
