// Registration of modules, classes and members.
#include <initializer_list>

#include "scripting/LuaRuntimeChunks.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"
#include "scripting/tolua/type_maps.h"

using namespace tolua_detail;

namespace {

// Declaring a type and a class are each one call of a Lua function, made
// once per state: their table reads and stores cost a fraction of what they
// cost through the C API. What is native stays native: the comparison
// events, a class's metatable at its size and the records are pushed by
// the caller, and the records of bases are merged after the call.
char kDeclareTypeFastKey;
char kDeclareClassFastKey;
char kDeclareTypeAndClassFastKey;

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
    lua_call(L, 5, 3);
    for (char* key : {&kDeclareTypeAndClassFastKey, &kDeclareClassFastKey, &kDeclareTypeFastKey}) {
        lua_pushlightuserdata(L, key);
        lua_insert(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    pushFast(L, fastKey);
}

// A class's names and its bases' with their const twins: most hold 2 to 8
// (8 slots cost fewer instructions at start-up than 4 or 16 when the size
// is not known).
constexpr int kSuperSetSlots = 8;

// The sizes of the super sets of a class and of its twin, counted from the
// record of its base (null: none): a class at depth d counts as 2d + 3 names
// (its own, the bases' and their twins, and the root's ""); its set holds
// those of its base, its base and its own twin, its twin's set the const
// half of them.
struct SuperSetSizes {
    int type;
    int twin;
};

SuperSetSizes superSetSizes(const tolua_ClassRecord* baseRecord) {
    if (!baseRecord)
        return {2, 1}; // a root: its twin and "", and "const "
    int names = 0;
    for (std::uint32_t i = 0; i < baseRecord->words; ++i)
        names += __builtin_popcountll(baseRecord->bits[i]);
    return {names + 1, (names + 1) / 2};
}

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

// Pushes the arguments of declareType after ctype and type: the comparison
// events of both metatables, the class's metatable (nil when the twin's
// size fits it), the super set and the two records.
void pushTypeDeclaration(lua_State* L, const char* type, int classSlots, int superSlots) {
    pushComparisonEvents(L); // the twin's
    if (classSlots > kConstTwinMetatableSlots)
        lua_createtable(L, 0, classSlots);
    else
        lua_pushnil(L);
    pushComparisonEvents(L);
    lua_createtable(L, 0, superSlots);
    pushTypeRecords(L, type);
}

// The make-up for a registrar that did not declare name before its class.
// Returns the record of name's metatable (null for "").
const tolua_ClassRecord* declareIfMissing(lua_State* L, const char* name) {
    if (!*name)
        return nullptr;
    luaL_getmetatable(L, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        tolua_usertype(L, name);
        luaL_getmetatable(L, name);
    }
    const tolua_ClassRecord* record = classRecordOf(L, -1);
    lua_pop(L, 1);
    return record;
}

// Pushes the first arguments of declareClass: the table at target that gets
// the class table, and the names.
void pushClassNames(lua_State* L, int target, const char* lname, const char* type, const char* ctype, const char* base,
                    const char* cbase) {
    lua_pushvalue(L, target);
    lua_pushstring(L, lname);
    lua_pushstring(L, type);
    lua_pushstring(L, ctype);
    lua_pushstring(L, base);
    lua_pushstring(L, cbase);
}

// Pushes the arguments of declareClass after the names: the twin's super
// set and the collectors.
void pushClassDeclaration(lua_State* L, lua_CFunction collector, int twinSuperSlots) {
    lua_createtable(L, 0, twinSuperSlots);
    for (int twin = 0; twin < 2; ++twin) {
        if (collector)
            lua_pushcfunction(L, collector);
        else
            lua_pushnil(L);
    }
}

// After a call of declareClass that left its six results above top: merges
// the bases' records, and leaves the class metatable on top with enter (as
// tolua_beginmodule would), else nothing.
void mergeBaseRecords(lua_State* L, int top, const char* base, const char* cbase, bool enter) {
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

void tolua_usertype(lua_State* L, const char* type) {
    char ctype[128];
    constTwin(ctype, type);
    forgetTypeChecks();
    const int top = lua_gettop(L);
    pushDeclaration(L, &kDeclareTypeFastKey);
    lua_pushstring(L, ctype);
    lua_pushstring(L, type);
    pushTypeDeclaration(L, type, classMetatableSlots(-1), kSuperSetSlots);
    lua_call(L, 12, 0);
    lua_settop(L, top);
}

void tolua_cclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector) {
    if (!base)
        base = "";
    // Registrars declare both types first; a missing declaration would leave
    // the class without metatables, so make up for it instead of failing later.
    declareIfMissing(L, type);
    declareIfMissing(L, base);
    char ctype[128];
    char cbase[128];
    constTwin(ctype, type);
    constTwin(cbase, base);
    forgetTypeChecks();
    const int top = lua_gettop(L); // the table that gets the class table
    pushDeclaration(L, &kDeclareClassFastKey);
    pushClassNames(L, top, lname, type, ctype, base, cbase);
    pushClassDeclaration(L, collector, kSuperSetSlots);
    lua_call(L, 9, 6);
    mergeBaseRecords(L, top, base, cbase, false);
}

void tolua_beginclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector,
                      int members) {
    if (!base)
        base = "";
    const SuperSetSizes supers = superSetSizes(declareIfMissing(L, base));
    char ctype[128];
    char cbase[128];
    constTwin(ctype, type);
    constTwin(cbase, base);
    forgetTypeChecks();
    const int top = lua_gettop(L);
    pushDeclaration(L, &kDeclareTypeAndClassFastKey);
    pushClassNames(L, top, lname, type, ctype, base, cbase);
    pushTypeDeclaration(L, type, classMetatableSlots(members), supers.type);
    pushClassDeclaration(L, collector, supers.twin);
    lua_call(L, 19, 6);
    mergeBaseRecords(L, top, base, cbase, true);
}

void tolua_registerclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector,
                         int members, const luaL_Reg* functions, const char* cppType) {
    tolua_beginclass(L, lname, type, base, collector, members);
    for (const luaL_Reg* entry = functions; entry && entry->name; ++entry)
        tolua_function(L, entry->name, entry->func);
    tolua_endmodule(L);
    if (cppType) {
        g_luaType[cppType] = type;
        g_typeCast[lname] = type;
    }
}

void tolua_function_len(lua_State* L, const char* name, std::size_t length, lua_CFunction func) {
    // The key first: no shuffling of the stack for the most frequent registration.
    lua_pushlstring(L, name, length);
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
