// Opening the runtime in a state and creating class metatables.
#include <cstring>

#include "scripting/LuaRuntimeChunks.h"
#include "scripting/tolua/direct_slots.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

namespace tolua_detail {

char kSuperFastKey;
char kValueRootFastKey;
char kDefaultUboxFastKey;

namespace {

// The eleven class events, the box table and room for the members that the
// generated tables give most classes. A "const " twin gets no members: its
// events, box table, record and collector fit the smaller size.
constexpr int kClassMetatableSlots = 32;
// What a class metatable holds besides its members: the events, the box
// table, the record and the collector.
constexpr int kClassMetatableOwnKeys = 14;
constexpr int kSuperTableSlots = 1024;

int gcEvent(lua_State* L);

// Stores the table on top both under its string key and its fast key; pops it.
void setRegistryTable(lua_State* L, const char* key, char* fastKey) {
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, key);
    lua_pushlightuserdata(L, fastKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Class metatables share their event functions, made once per state; the
// function that installs them is kept under this key.
char kClassEventsFastKey;

// Lua compares two boxes through __eq, __lt or __le only when both carry the
// same function: each metatable gets its own, so boxes of different classes
// stay unequal (and unordered) without asking either class.
const lua_CFunction kComparisonEvents[] = {tolua_class_lt, tolua_class_le, tolua_class_eq};

// The events go into a new metatable through one Lua function (table stores
// in the interpreter cost a fraction of stores through the C API), in the
// order they always had: the metatable's own comparison functions first,
// then the shared ones.
void createClassEvents(lua_State* L) {
    lua_pushlightuserdata(L, &kClassEventsFastKey);
    if (lua_load_runtime_chunk(L, "=tolua_class_events") != 0)
        lua_error(L); // a fault in the source above; cannot happen in a built program
    // Runs once per class metatable, mostly at start-up: not worth compiling.
    luaJIT_setmode(L, -1, LUAJIT_MODE_ALLFUNC | LUAJIT_MODE_OFF);
    static const lua_CFunction shared[] = {tolua_class_newindex, tolua_class_add, tolua_class_sub,
                                           tolua_class_mul,      tolua_class_div, tolua_class_call};
    for (lua_CFunction fn : shared)
        lua_pushcfunction(L, fn);
    pushFast(L, &kIndexEventFastKey);
    lua_getfield(L, LUA_REGISTRYINDEX, kGcEvent);
    lua_call(L, 8, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Runs when a box is collected: calls the collector only for an owned object,
// under a class that counts as the one it was owned under, and only once.
int gcEvent(lua_State* L) {
    if (!isBox(L, 1))
        return 0;
    void* pointer = boxPointer(L, 1);
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, lua_upvalueindex(1));             // 2: metatable it was owned under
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

int classMetatableSlots(int members) { return members < 0 ? kClassMetatableSlots : kClassMetatableOwnKeys + members; }

void pushClassMetatableParts(lua_State* L, const char* name) {
    const bool constTwin = std::strncmp(name, "const ", 6) == 0;
    lua_createtable(L, 0, constTwin ? kConstTwinMetatableSlots : kClassMetatableSlots);
    pushComparisonEvents(L);
}

void pushComparisonEvents(lua_State* L) {
    for (lua_CFunction event : kComparisonEvents)
        lua_pushcfunction(L, event);
}

void pushClassEventsInstaller(lua_State* L) { pushFast(L, &kClassEventsFastKey); }

bool newClassMetatable(lua_State* L, const char* name) {
    // luaL_newmetatable, with room for the class events and a few members
    // made at once: growing a table step by step is most of a class's
    // registration cost at start-up.
    // The name is interned once and used for all three registry entries.
    lua_pushstring(L, name);
    lua_pushvalue(L, -1);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    lua_pop(L, 1);
    const int nameSlot = lua_gettop(L);
    pushClassMetatableParts(L, name); // mt, lt, le, eq
    const int mt = nameSlot + 1;
    lua_pushvalue(L, nameSlot);
    lua_pushvalue(L, mt);
    lua_rawset(L, LUA_REGISTRYINDEX); // registry[name] = mt
    forgetTypeChecks();
    lua_pushvalue(L, mt);
    lua_pushvalue(L, nameSlot);
    lua_rawset(L, LUA_REGISTRYINDEX); // registry[mt] = name
    pushClassEventsInstaller(L);
    lua_insert(L, mt + 1);
    lua_pushvalue(L, mt);
    lua_insert(L, mt + 2);
    lua_call(L, 4, 0);
    createClassRecord(L, mt, name);
    lua_pop(L, 2);
    return true;
}

} // namespace tolua_detail

using namespace tolua_detail;

void tolua_open(lua_State* L) {
    checkDirectSlots(L);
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

        // A super set per class metatable: made at the size the host's
        // modules fill (some 900), it is not grown step by step at start-up.
        lua_createtable(L, 0, kSuperTableSlots);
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
