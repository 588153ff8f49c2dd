#pragma once
// The userdata blocks of the lsqlite3 module and the helpers that every part of
// the module shares: argument checks, the per-database statement table,
// statement finalizing, database closing, and the guard around SQLite calls
// that may run script callbacks.

#include <lua.hpp>
#include <sqlite3.h>

namespace lsqlite3 {

constexpr const char* kDatabaseMeta = ":sqlite3";
constexpr const char* kStatementMeta = ":sqlite3:vm";
constexpr const char* kContextMeta = ":sqlite3:ctx";

struct FunctionRecord;

// Callback slots of a database, each holding a callback and a data reference.
enum HookSlot { kBusyHook, kProgressHook, kTraceHook, kUpdateHook, kCommitHook, kRollbackHook, kHookCount };

struct HookRefs {
    int callback;
    int data;
};

struct DatabaseBox {
    // State of the script call now inside SQLite on this connection; every
    // callback runs on it. Updated by SqliteCall, so a callback never runs on
    // a coroutine that has finished.
    lua_State* L;
    sqlite3* handle;           // null once closed
    FunctionRecord* functions; // records of create_function / create_aggregate
    HookRefs hooks[kHookCount];
    int activeCalls; // SQLite calls in progress that may call scripts
};

struct StatementBox {
    DatabaseBox* db;
    sqlite3_stmt* handle; // null once finalized
    int columnCount;      // sqlite3_data_count after the last step
    unsigned char hasRow;
    unsigned char temporary; // made by rows / nrows / urows of a database
    int running;             // steps, resets and finalizes in progress
};

// Marks a SQLite call that may re-enter the scripts: the callbacks run on L,
// and the database (and statement) know they are busy so that a callback
// cannot close or finalize what SQLite is working on.
class SqliteCall {
public:
    SqliteCall(lua_State* L, DatabaseBox* db, StatementBox* vm = nullptr);
    ~SqliteCall();
    SqliteCall(const SqliteCall&) = delete;
    SqliteCall& operator=(const SqliteCall&) = delete;

private:
    DatabaseBox* db_;
    StatementBox* vm_;
    lua_State* previousState_;
};

// ---- Argument checks (raise the standard argument errors) ----
DatabaseBox* toDatabase(lua_State* L, int index);      // open or closed
DatabaseBox* checkDatabase(lua_State* L, int index);   // open only
StatementBox* toStatement(lua_State* L, int index);    // open or closed
StatementBox* checkStatement(lua_State* L, int index); // open only
// Refuses (script error) a statement that SQLite is running; action names the refused call.
void refuseRunning(lua_State* L, StatementBox* vm, const char* action);

// ---- Objects ----
// Pushes a new database object with a null handle and an empty statement table.
DatabaseBox* newDatabase(lua_State* L);
// Pushes a new statement of the database at dbIndex; the statement keeps that
// database object alive for as long as it lives itself.
StatementBox* newStatement(lua_State* L, int dbIndex, bool temporary);

// ---- Statement table: registry[db] = { [vm] = SQL text } ----
void pushStatementTable(lua_State* L, DatabaseBox* db);
// Enters the statement with the SQL text at sqlIndex.
void rememberStatement(lua_State* L, DatabaseBox* db, StatementBox* vm, int sqlIndex);
void forgetStatement(lua_State* L, DatabaseBox* db, StatementBox* vm);

// Finalizes as finalize / __gc do; returns sqlite3_finalize's code (0 when already closed).
int finalizeStatement(lua_State* L, StatementBox* vm);
// Closes as close / __gc do; returns sqlite3_close's code. The caller has refused
// a database with active calls.
int closeDatabase(lua_State* L, DatabaseBox* db);

// ---- Values ----
void pushSqlValue(lua_State* L, sqlite3_value* value);
void pushColumn(lua_State* L, sqlite3_stmt* handle, int column);
// Binds the Lua value at valueIndex to parameter (from 1); returns SQLite's code.
int bindValue(lua_State* L, sqlite3_stmt* handle, int parameter, int valueIndex);

// ---- Registration of method groups into the metatable on top ----
void addDatabaseMethods(lua_State* L);
void addExecMethods(lua_State* L);
void addRowMethodsOfDatabase(lua_State* L);
void addFunctionMethods(lua_State* L);
void addCollationMethods(lua_State* L);
void addHookMethods(lua_State* L);
void addStatementMethods(lua_State* L);
void addRowMethodsOfStatement(lua_State* L);
void addContextMethods(lua_State* L);

// ---- Teardown helpers used by closeDatabase ----
void uninstallHooks(lua_State* L, DatabaseBox* db);
void freeFunctionRecords(lua_State* L, DatabaseBox* db);

// Steps once, preparing the statement again after a schema change.
int stepWithReprepare(lua_State* L, StatementBox* vm);
// Module functions that open databases.
int openDatabase(lua_State* L, const char* filename);

} // namespace lsqlite3
