// Opening the runtime in a state and creating class metatables.
#include <cstring>

#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

namespace tolua_detail {

char kSuperFastKey;
char kValueRootFastKey;
char kDefaultUboxFastKey;

namespace {

// The eleven class events, the box table and room for the members that the
// generated tables give most classes.
constexpr int kClassMetatableSlots = 32;

int gcEvent(lua_State* L);

// Stores the table on top both under its string key and its fast key; pops it.
void setRegistryTable(lua_State* L, const char* key, char* fastKey) {
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, key);
    lua_pushlightuserdata(L, fastKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Class metatables share their event functions and the events' names, made
// and interned once per state (most of a class's registration cost) and kept
// in one list: first the names of the comparison events, then name, function
// pairs of the others.
char kClassEventsFastKey;

struct Event {
    const char* name;
    lua_CFunction fn;
};

// Lua compares two boxes through __eq, __lt or __le only when both carry the
// same function: each metatable gets its own, so boxes of different classes
// stay unequal (and unordered) without asking either class.
const Event kComparisonEvents[] = {
    {"__lt", tolua_class_lt}, {"__le", tolua_class_le}, {"__eq", tolua_class_eq}};
constexpr int kComparisons = sizeof kComparisonEvents / sizeof kComparisonEvents[0];

void createClassEvents(lua_State* L) {
    static const Event shared[] = {
        {"__newindex", tolua_class_newindex},
        {"__add", tolua_class_add}, {"__sub", tolua_class_sub},
        {"__mul", tolua_class_mul}, {"__div", tolua_class_div},
        {"__call", tolua_class_call},
    };
    lua_pushlightuserdata(L, &kClassEventsFastKey);
    lua_createtable(L, kComparisons + 2 * (sizeof shared / sizeof shared[0] + 2), 0);
    int slot = 0;
    for (const Event& event : kComparisonEvents) {
        lua_pushstring(L, event.name);
        lua_rawseti(L, -2, ++slot);
    }
    auto addPair = [&](const char* name) {
        // The function is on top.
        lua_pushstring(L, name);
        lua_rawseti(L, -3, ++slot);
        lua_rawseti(L, -2, ++slot);
    };
    for (const Event& event : shared) {
        lua_pushcfunction(L, event.fn);
        addPair(event.name);
    }
    pushFast(L, &kIndexEventFastKey);
    addPair("__index");
    lua_getfield(L, LUA_REGISTRYINDEX, kGcEvent);
    addPair("__gc");
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void installClassEvents(lua_State* L, int mt) {
    pushFast(L, &kClassEventsFastKey);
    const int events = lua_gettop(L);
    for (int i = 0; i < kComparisons; ++i) {
        lua_rawgeti(L, events, i + 1);
        lua_pushcfunction(L, kComparisonEvents[i].fn);
        lua_rawset(L, mt);
    }
    const int slots = static_cast<int>(lua_objlen(L, events));
    for (int slot = kComparisons + 1; slot < slots; slot += 2) {
        lua_rawgeti(L, events, slot);
        lua_rawgeti(L, events, slot + 1);
        lua_rawset(L, mt);
    }
    lua_pop(L, 1);
}

// Runs when a box is collected: calls the collector only for an owned object,
// under a class that counts as the one it was owned under, and only once.
int gcEvent(lua_State* L) {
    if (!isBox(L, 1))
        return 0;
    void* pointer = boxPointer(L, 1);
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, lua_upvalueindex(1));           // 2: metatable it was owned under
    if (lua_isnil(L, 2) || !lua_getmetatable(L, 1)) // 3: box metatable
        return 0;
    if (!tolua_fast_isa(L, 3, 2, lua_upvalueindex(2)))
        return 0;
    rawGetField(L, 3, kCollector);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushcfunction(L, tolua_default_collect);
    }
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
    lua_pushlightuserdata(L, pointer);
    lua_pushnil(L);
    lua_rawset(L, lua_upvalueindex(1));
    return 0;
}

} // namespace

void constTwin(char (&buf)[128], const char* name) {
    std::strcpy(buf, "const ");
    std::strncat(buf, name, 120);
}

bool newClassMetatable(lua_State* L, const char* name) {
    // luaL_newmetatable, with room for the class events and a few members
    // made at once: growing a table step by step is most of a class's
    // registration cost at start-up.
    lua_getfield(L, LUA_REGISTRYINDEX, name);
    if (!lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pop(L, 1);
    lua_createtable(L, 0, kClassMetatableSlots);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
    forgetTypeChecks();
    lua_pushvalue(L, -1);
    lua_pushstring(L, name);
    lua_rawset(L, LUA_REGISTRYINDEX); // registry[mt] = name
    installClassEvents(L, lua_gettop(L));
    lua_pop(L, 1);
    return true;
}

} // namespace tolua_detail

using namespace tolua_detail;

void tolua_open(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kOpened);
    if (!lua_isboolean(L, -1)) {
        lua_pushboolean(L, 1);
        lua_setfield(L, LUA_REGISTRYINDEX, kOpened);

        lua_newtable(L);
        setRegistryTable(L, kValueRoot, &kValueRootFastKey);

        lua_newtable(L); // default box table, weak values
        lua_newtable(L);
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        setRegistryTable(L, kUbox, &kDefaultUboxFastKey);

        lua_newtable(L);
        setRegistryTable(L, kSuper, &kSuperFastKey);
        lua_newtable(L);
        lua_setfield(L, LUA_REGISTRYINDEX, kGc);

        lua_getfield(L, LUA_REGISTRYINDEX, kGc);
        lua_getfield(L, LUA_REGISTRYINDEX, kSuper);
        lua_pushcclosure(L, gcEvent, 2);
        lua_setfield(L, LUA_REGISTRYINDEX, kGcEvent);

        createIndexEvent(L);
        createClassEvents(L);
        newClassMetatable(L, kCommonClass);
        openScriptTable(L);
    }
    lua_settop(L, top);
}
