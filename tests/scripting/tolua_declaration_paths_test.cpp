// Registrars declare a class with tolua_registerclass, whose first step, tolua_beginclass, has a fast path that
// repeats the steps of tolua_usertype, tolua_cclass and tolua_beginmodule.
// Both ways must leave the same structure behind: the same metatables under
// the same names, the same parents, events, box tables, collectors, super
// sets and class tables.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "scripting/tolua/tolua.h"
#include "tests/support/lua_test_support.h"

namespace {

int declarationPathsCollectA(lua_State*) { return 0; }
int declarationPathsCollectC(lua_State*) { return 0; }
int declarationPathsMember(lua_State*) { return 0; }

struct DeclaredClass {
    const char* lname;
    const char* type;
    const char* base;
    lua_CFunction collector;
    int members;
    bool typeDeclaredBefore; // tolua_usertype already ran for it (hand-written registrars do this)
};

// A root with a collector, a chain under it, a class whose type was declared
// beforehand, and a second root.
const DeclaredClass kDeclaredClasses[] = {
    {"A", "t.A", "", declarationPathsCollectA, 2, false},
    {"B", "t.B", "t.A", nullptr, 5, false},
    {"C", "t.C", "t.B", declarationPathsCollectC, 0, false},
    {"D", "t.D", "t.C", nullptr, 1, true},
    {"Other", "t.Other", "", nullptr, 40, false},
};

void declareClasses(lua_State* L, bool beginClass) {
    tolua_open(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tolua_module(L, "t", 0);
    tolua_beginmodule(L, "t");
    for (const DeclaredClass& c : kDeclaredClasses) {
        if (c.typeDeclaredBefore)
            tolua_usertype(L, c.type);
        if (beginClass) {
            tolua_beginclass(L, c.lname, c.type, c.base, c.collector, c.members);
        } else {
            tolua_usertype(L, c.type);
            tolua_cclass(L, c.lname, c.type, c.base, c.collector);
            tolua_beginmodule(L, c.lname);
        }
        for (int i = 0; i < c.members; ++i)
            tolua_function(L, ("member" + std::to_string(i)).c_str(), declarationPathsMember);
        tolua_endmodule(L);
    }
    tolua_endmodule(L);
    lua_settop(L, 0);
}

// Every registered class metatable, its keys in order, each value described
// by what it is (a named metatable by its name, other tables by the order in
// which the walk first met them), then its parent, its super set and the
// class table in module t.
const char* const kStructureDump = R"lua(
local registry = debug.getregistry()
local names = {}
for key, value in pairs(registry) do
    if type(key) == "string" and type(value) == "table" and registry[value] == key then names[#names + 1] = key end
end
table.sort(names)
local seen, count = {}, 0
local function describe(value)
    if type(value) == "table" then
        if type(registry[value]) == "string" then return "mt " .. registry[value] end
        if value == registry.tolua_ubox then return "default box table" end
        if not seen[value] then count = count + 1; seen[value] = "table " .. count end
        return seen[value]
    end
    if type(value) == "boolean" or type(value) == "string" then return tostring(value) end
    return type(value)
end
-- Keys that are not strings (the light userdata keys of records) by their type.
local function label(key) return type(key) == "string" and key or "<" .. type(key) .. ">" end
local function sortedKeys(t)
    local keys = {}
    for key in pairs(t) do keys[#keys + 1] = key end
    table.sort(keys, function(a, b) return label(a) < label(b) end)
    return keys
end
local function sortedLabels(t)
    local labels = {}
    for _, key in ipairs(sortedKeys(t)) do labels[#labels + 1] = label(key) end
    return table.concat(labels, ",")
end
local out = {}
for _, name in ipairs(names) do
    local mt = registry[name]
    out[#out + 1] = name .. " parent " .. describe(debug.getmetatable(mt))
    for _, key in ipairs(sortedKeys(mt)) do
        out[#out + 1] = "  " .. label(key) .. " = " .. describe(rawget(mt, key))
    end
    local set = registry.tolua_super[mt]
    out[#out + 1] = "  super " .. (set and sortedLabels(set) or "none")
end
for _, lname in ipairs(sortedKeys(t)) do
    local class = rawget(t, lname)
    out[#out + 1] = "t." .. lname .. " isclass " .. tostring(rawget(class, ".isclass")) .. " of " ..
        describe(debug.getmetatable(class))
end
return table.concat(out, "\n")
)lua";

std::string declaredStructure(bool beginClass) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    declareClasses(L, beginClass);
    std::string dump;
    if (luaL_loadstring(L, kStructureDump) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        dump = "error: " + lua_test_support::errorText(L, -1);
    else
        dump = lua_tostring(L, -1);
    lua_close(L);
    return dump;
}

TEST(ToluaDeclarationPaths, BeginClassLeavesWhatTheThreeCallsLeave) {
    const std::string threeCalls = declaredStructure(false);
    const std::string beginClass = declaredStructure(true);
    // The dump must see what it compares.
    for (const char* expected : {"t.D parent mt t.C", "const t.D parent mt t.D", ".collector = function",
                                 "tolua_ubox = table", "super ,const t.A,const t.B,const t.C,const t.D,t.A,t.B,t.C",
                                 "t.Other isclass true of mt t.Other", "member39 = function", "__index = function"})
        EXPECT_NE(threeCalls.find(expected), std::string::npos) << expected << "\n" << threeCalls;
    EXPECT_EQ(beginClass, threeCalls);
}

} // namespace
