// The module opener: the three object metatables, the module functions and
// the constant table.
#include "extras/lsqlite3/SqliteModule.h"

#include "extras/lsqlite3/SqliteObjects.h"

namespace lsqlite3 {
namespace {

int module_version(lua_State* L) {
    lua_pushstring(L, sqlite3_libversion());
    return 1;
}

int module_complete(lua_State* L) {
    lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
    return 1;
}

// Returns one value, the database, or three on failure: nil, the error code and the message.
int module_open(lua_State* L) { return openDatabase(L, luaL_checkstring(L, 1)); }

int module_open_memory(lua_State* L) { return openDatabase(L, ":memory:"); }

// Becomes active when luaopen_lsqlite3 makes the module table its own metatable. Lua calls it for
// assignments to keys the table does not have yet.
int module_newindex(lua_State* L) { return luaL_error(L, "attempt to change readonly table"); }

const luaL_Reg kModuleFunctions[] = {
    {"version", module_version},         {"complete", module_complete},   {"open", module_open},
    {"open_memory", module_open_memory}, {"__newindex", module_newindex}, {nullptr, nullptr},
};

struct Constant {
    const char* name;
    int value;
};

// All groups go into one table, so names must be unique across them, while values may repeat:
// ABORT and BLOB are both 4.
const Constant kConstants[] = {
    // result codes (there is no name for 23)
    {"OK", 0},
    {"ERROR", 1},
    {"INTERNAL", 2},
    {"PERM", 3},
    {"ABORT", 4},
    {"BUSY", 5},
    {"LOCKED", 6},
    {"NOMEM", 7},
    {"READONLY", 8},
    {"INTERRUPT", 9},
    {"IOERR", 10},
    {"CORRUPT", 11},
    {"NOTFOUND", 12},
    {"FULL", 13},
    {"CANTOPEN", 14},
    {"PROTOCOL", 15},
    {"EMPTY", 16},
    {"SCHEMA", 17},
    {"TOOBIG", 18},
    {"CONSTRAINT", 19},
    {"MISMATCH", 20},
    {"MISUSE", 21},
    {"NOLFS", 22},
    {"FORMAT", 24},
    {"NOTADB", 26},
    {"RANGE", 25},
    {"ROW", 100},
    {"DONE", 101},
    // storage classes
    {"INTEGER", 1},
    {"FLOAT", 2},
    {"TEXT", 3},
    {"BLOB", 4},
    {"NULL", 5},
    // authorizer action codes, as numbers only
    {"CREATE_INDEX", 1},
    {"CREATE_TABLE", 2},
    {"CREATE_TEMP_INDEX", 3},
    {"CREATE_TEMP_TABLE", 4},
    {"CREATE_TEMP_TRIGGER", 5},
    {"CREATE_TEMP_VIEW", 6},
    {"CREATE_TRIGGER", 7},
    {"CREATE_VIEW", 8},
    {"DELETE", 9},
    {"DROP_INDEX", 10},
    {"DROP_TABLE", 11},
    {"DROP_TEMP_INDEX", 12},
    {"DROP_TEMP_TABLE", 13},
    {"DROP_TEMP_TRIGGER", 14},
    {"DROP_TEMP_VIEW", 15},
    {"DROP_TRIGGER", 16},
    {"DROP_VIEW", 17},
    {"INSERT", 18},
    {"PRAGMA", 19},
    {"READ", 20},
    {"SELECT", 21},
    {"TRANSACTION", 22},
    {"UPDATE", 23},
    {"ATTACH", 24},
    {"DETACH", 25},
    {"ALTER_TABLE", 26},
    {"REINDEX", 27},
    {"ANALYZE", 28},
    {"CREATE_VTABLE", 29},
    {"DROP_VTABLE", 30},
    {"FUNCTION", 31},
    {"SAVEPOINT", 32},
};

// Builds one metatable from a null-terminated list of adders. Each adder registers into the table
// on top of the stack and must leave it there for the next one.
void createMetatable(lua_State* L, const char* name, void (*const* addMethods)(lua_State*)) {
    luaL_newmetatable(L, name);
    lua_pushvalue(L, -1);
    // The metatable is its own __index, so obj:method() finds the methods beside __gc and
    // __tostring in a single table.
    lua_setfield(L, -2, "__index");
    for (; *addMethods; ++addMethods) {
        (*addMethods)(L);
    }
    lua_pop(L, 1);
}

// The null at the end stops the loop in createMetatable; a new group of methods goes before it.
void (*const kDatabaseGroups[])(lua_State*) = {
    addDatabaseMethods, addExecMethods, addRowMethodsOfDatabase, addFunctionMethods, addCollationMethods,
    addHookMethods,     nullptr,
};
void (*const kStatementGroups[])(lua_State*) = {addStatementMethods, addRowMethodsOfStatement, nullptr};
void (*const kContextGroups[])(lua_State*) = {addContextMethods, nullptr};

} // namespace
} // namespace lsqlite3

int luaopen_lsqlite3(lua_State* L) {
    using namespace lsqlite3;
    // The metatables must exist before a script can open anything, since newDatabase and
    // newStatement look them up by name.
    createMetatable(L, kDatabaseMeta, kDatabaseGroups);
    createMetatable(L, kStatementMeta, kStatementGroups);
    createMetatable(L, kContextMeta, kContextGroups);

    // Creates the global table, or reuses one already loaded under this name, and leaves it on the
    // stack for the steps below.
    luaL_register(L, "sqlite3", kModuleFunctions);
    for (const Constant& constant : kConstants) {
        lua_pushstring(L, constant.name);
        lua_pushinteger(L, constant.value);
        // With key and value pushed, the module table sits at -3; the raw set also bypasses any
        // __newindex.
        lua_rawset(L, -3);
    }
    lua_pushvalue(L, -1);
    // Pops only the copy, so the module table itself is on top as the return value.
    lua_setmetatable(L, -2);
    return 1;
}
