// Registration of modules, classes and members.
#include <initializer_list>

#include "scripting/LuaRuntimeChunks.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

using namespace tolua_detail;

namespace {

// Declaring a type and a class are each one call of a Lua function, made
// once per state: their table reads and stores cost a fraction of what they
// cost through the C API. What is native stays native: the comparison
// events and the class's metatable (at its size) are pushed by the caller,
// and the class records are filled after the call, in the order of old.
char kDeclareTypeFastKey;
char kDeclareClassFastKey;

void pushDeclaration(lua_State* L, char* fastKey) {
    pushFast(L, fastKey);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    if (lua_load_runtime_chunk(L, "=tolua_declarations") != 0)
        lua_error(L); // a fault in the source above; cannot happen in a built program
    // Start-up runs these a few hundred times: compiling them costs more than it saves.
    luaJIT_setmode(L, -1, LUAJIT_MODE_ALLFUNC | LUAJIT_MODE_OFF);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    pushFast(L, &kSuperFastKey);
    // The shared events, as every other class metatable has them.
    lua_newtable(L);
    pushClassEventsInstaller(L);
    lua_pushvalue(L, -2);
    lua_call(L, 1, 0);
    lua_pushstring(L, kCommonClass);
    pushClassRecordKey(L);
    lua_call(L, 5, 2);
    lua_pushlightuserdata(L, &kDeclareClassFastKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &kDeclareTypeFastKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    pushFast(L, fastKey);
}

// A class's names and its bases' with their const twins: most hold 2 to 8
// (8 slots cost fewer instructions at start-up than 4 or 16; exact sizes
// cost more to count than they save).
void pushSuperSet(lua_State* L) { lua_createtable(L, 0, 8); }

} // namespace

void tolua_module(lua_State* L, const char* name, int /*hasvar*/) {
    if (!name)
        return; // the global table is always there
    rawGetField(L, -1, name);
    const bool exists = lua_istable(L, -1);
    lua_pop(L, 1);
    if (!exists) {
        lua_newtable(L);
        rawSetField(L, -2, name);
    }
}

void tolua_beginmodule(lua_State* L, const char* name) {
    if (!name) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        return;
    }
    rawGetField(L, -1, name);
    classTableToMetatable(L);
}

void tolua_endmodule(lua_State* L) { lua_pop(L, 1); }

namespace {

// tolua_usertype with the class metatable made at classSlots.
void declareType(lua_State* L, const char* type, int classSlots) {
    char ctype[128];
    constTwin(ctype, type);
    forgetTypeChecks();
    const int top = lua_gettop(L);
    pushDeclaration(L, &kDeclareTypeFastKey);
    lua_pushstring(L, ctype);
    lua_pushstring(L, type);
    pushComparisonEvents(L);          // the twin's
    lua_createtable(L, 0, classSlots); // the type's metatable
    pushComparisonEvents(L);          // and its own
    pushSuperSet(L);
    lua_call(L, 10, 3); // top+1: how many were made, top+2 and top+3: the new metatables
    const lua_Integer made = lua_tointeger(L, top + 1);
    if (made == 2) {
        std::uint32_t typeId = 0;
        std::uint32_t twinId = 0;
        classIdsOfType(type, typeId, twinId);
        tolua_ClassRecord* twinRecord = createClassRecord(L, top + 2, twinId);
        addToClassRecord(L, top + 3, createClassRecord(L, top + 3, typeId), ctype, twinRecord);
    } else if (made == 1) {
        createClassRecord(L, top + 2, ctype);
    }
    lua_settop(L, top);
}

// tolua_cclass; typeDeclared: the caller has just declared type. With
// enter, leaves the class metatable on top, as tolua_beginmodule would.
void declareClass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector,
                  bool typeDeclared, bool enter) {
    if (!base)
        base = "";
    // Registrars declare both types first; a missing declaration would leave
    // the class without metatables, so make up for it instead of failing later.
    for (const char* name : {type, base}) {
        if (!*name || (typeDeclared && name == type))
            continue;
        luaL_getmetatable(L, name);
        const bool declared = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!declared)
            tolua_usertype(L, name);
    }
    char ctype[128];
    char cbase[128];
    constTwin(ctype, type);
    constTwin(cbase, base);
    forgetTypeChecks();

    const int top = lua_gettop(L); // the table that gets the class table
    pushDeclaration(L, &kDeclareClassFastKey);
    lua_pushvalue(L, top);
    lua_pushstring(L, lname);
    lua_pushstring(L, type);
    lua_pushstring(L, ctype);
    lua_pushstring(L, base);
    lua_pushstring(L, cbase);
    pushSuperSet(L);
    for (int twin = 0; twin < 2; ++twin) {
        if (collector)
            lua_pushcfunction(L, collector);
        else
            lua_pushnil(L);
    }
    lua_call(L, 9, 6);
    auto record = [L](int index) { return static_cast<tolua_ClassRecord*>(lua_touserdata(L, index)); };
    addToClassRecord(L, top + 1, record(top + 2), cbase, record(top + 3));
    addToClassRecord(L, top + 4, record(top + 5), base, record(top + 6));
    if (enter) {
        lua_pushvalue(L, top + 4); // the metatable of target[lname]
        lua_replace(L, top + 1);
        lua_settop(L, top + 1);
    } else {
        lua_settop(L, top);
    }
}

} // namespace

void tolua_usertype(lua_State* L, const char* type) { declareType(L, type, classMetatableSlots(-1)); }

void tolua_cclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector) {
    declareClass(L, lname, type, base, collector, false, false);
}

void tolua_beginclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector,
                      int members) {
    declareType(L, type, classMetatableSlots(members));
    declareClass(L, lname, type, base, collector, true, true);
}

void tolua_function(lua_State* L, const char* name, lua_CFunction func) {
    // The key first: no shuffling of the stack for the most frequent registration.
    lua_pushstring(L, name);
    lua_pushcfunction(L, func);
    lua_rawset(L, -3);
}

namespace {
// Stores fn under name in the sub-table key (".get" / ".set") of the table on top.
void storeAccessor(lua_State* L, const char* key, const char* name, lua_CFunction fn) {
    rawGetField(L, -1, key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        rawSetField(L, -3, key);
    }
    lua_pushcfunction(L, fn);
    rawSetField(L, -2, name);
    lua_pop(L, 1);
}
} // namespace

void tolua_variable(lua_State* L, const char* name, lua_CFunction getter, lua_CFunction setter) {
    if (getter)
        storeAccessor(L, kGet, name, getter);
    if (setter)
        storeAccessor(L, kSet, name, setter);
}

void tolua_constant(lua_State* L, const char* name, lua_Number value) {
    lua_pushnumber(L, value);
    rawSetField(L, -2, name);
}
