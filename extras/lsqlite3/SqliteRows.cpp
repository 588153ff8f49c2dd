// Stepping with re-preparation after schema changes, and the row iterators
// rows / nrows / urows of databases and statements.
#include "extras/lsqlite3/SqliteObjects.h"

namespace lsqlite3 {

namespace {

constexpr int kStepAttempts = 3;

// Compiles the statement's SQL text again and moves its bindings over.
int reprepare(lua_State* L, StatementBox* vm) {
    DatabaseBox* db = vm->db;
    pushStatementTable(L, db);
    lua_pushlightuserdata(L, vm);
    lua_rawget(L, -2);
    if (!lua_isstring(L, -1)) {
        lua_pop(L, 2);
        return SQLITE_SCHEMA;
    }
    const char* sql = lua_tostring(L, -1);
    sqlite3_stmt* fresh = nullptr;
    int rc = sqlite3_prepare(db->handle, sql, -1, &fresh, nullptr);
    lua_pop(L, 2);
    if (rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_transfer_bindings(vm->handle, fresh);
    sqlite3_finalize(vm->handle);
    vm->handle = fresh;
    return SQLITE_OK;
}

} // namespace

// When every attempt meets a schema change, the statement is left freshly
// prepared and SCHEMA is reported, never a success that ran nothing.
int stepWithReprepare(lua_State* L, StatementBox* vm) {
    SqliteCall call(L, vm->db, vm);
    int rc = SQLITE_SCHEMA;
    for (int attempt = 0; attempt < kStepAttempts; ++attempt) {
        rc = sqlite3_step(vm->handle);
        if (rc == SQLITE_ERROR) {
            rc = sqlite3_reset(vm->handle);
        }
        if (rc != SQLITE_SCHEMA) {
            break;
        }
        int prepared = reprepare(L, vm);
        if (prepared != SQLITE_OK) {
            rc = prepared;
            break;
        }
    }
    vm->hasRow = rc == SQLITE_ROW ? 1 : 0;
    vm->columnCount = vm->handle ? sqlite3_data_count(vm->handle) : 0;
    return rc;
}

namespace {

enum class RowShape { Array, Named, Unpacked };

// One iteration: pushes the row in its shape, or ends (finalizing a temporary
// statement, resetting another) and returns no value.
int iterate(lua_State* L, RowShape shape) {
    StatementBox* vm = checkStatement(L, 1);
    refuseRunning(L, vm, "step");
    int rc = stepWithReprepare(L, vm);
    if (rc == SQLITE_ROW) {
        int count = vm->columnCount;
        switch (shape) {
            case RowShape::Array:
                lua_createtable(L, count, 0);
                for (int i = 0; i < count; ++i) {
                    pushColumn(L, vm->handle, i);
                    lua_rawseti(L, -2, i + 1);
                }
                return 1;
            case RowShape::Named:
                lua_createtable(L, 0, count);
                for (int i = 0; i < count; ++i) {
                    lua_pushstring(L, sqlite3_column_name(vm->handle, i));
                    pushColumn(L, vm->handle, i);
                    lua_rawset(L, -3);
                }
                return 1;
            case RowShape::Unpacked:
                luaL_checkstack(L, count, "too many columns");
                for (int i = 0; i < count; ++i) {
                    pushColumn(L, vm->handle, i);
                }
                return count;
        }
    }
    if (vm->temporary) {
        // Finalizing after the reset of a failed step reports OK: keep the
        // step's failure so the loop raises it instead of ending quietly.
        bool stepFailed = rc != SQLITE_DONE && rc != SQLITE_OK;
        if (stepFailed)
            lua_pushstring(L, sqlite3_errmsg(vm->db->handle));
        int finalized = finalizeStatement(L, vm);
        if (stepFailed)
            return lua_error(L);
        rc = finalized;
    } else if (rc == SQLITE_DONE) {
        SqliteCall call(L, vm->db, vm);
        rc = sqlite3_reset(vm->handle);
    }
    if (rc != SQLITE_OK) {
        lua_pushstring(L, sqlite3_errmsg(vm->db->handle));
        return lua_error(L);
    }
    return 0;
}

int iterateArray(lua_State* L) { return iterate(L, RowShape::Array); }
int iterateNamed(lua_State* L) { return iterate(L, RowShape::Named); }
int iterateUnpacked(lua_State* L) { return iterate(L, RowShape::Unpacked); }

// db:rows / nrows / urows: a temporary statement and its iterator.
int databaseRows(lua_State* L, lua_CFunction iterator) {
    DatabaseBox* db = checkDatabase(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    lua_settop(L, 2);
    StatementBox* vm = newStatement(L, 1, true); // 3
    rememberStatement(L, db, vm, 2);
    int rc;
    {
        SqliteCall call(L, db);
        rc = sqlite3_prepare(db->handle, sql, -1, &vm->handle, nullptr);
    }
    if (rc != SQLITE_OK) {
        finalizeStatement(L, vm);
        lua_pushstring(L, sqlite3_errmsg(db->handle));
        return lua_error(L);
    }
    if (!vm->handle) {
        forgetStatement(L, db, vm);
    }
    lua_pushcfunction(L, iterator);
    lua_insert(L, 3);
    return 2;
}

int db_rows(lua_State* L) { return databaseRows(L, iterateArray); }
int db_nrows(lua_State* L) { return databaseRows(L, iterateNamed); }
int db_urows(lua_State* L) { return databaseRows(L, iterateUnpacked); }

// vm:rows / nrows / urows: the iterator over the statement itself.
int statementRows(lua_State* L, lua_CFunction iterator) {
    checkStatement(L, 1);
    lua_pushcfunction(L, iterator);
    lua_pushvalue(L, 1);
    return 2;
}

int vm_rows(lua_State* L) { return statementRows(L, iterateArray); }
int vm_nrows(lua_State* L) { return statementRows(L, iterateNamed); }
int vm_urows(lua_State* L) { return statementRows(L, iterateUnpacked); }

const luaL_Reg kDatabaseMethods[] = {
    {"rows", db_rows},
    {"nrows", db_nrows},
    {"urows", db_urows},
    {nullptr, nullptr},
};

const luaL_Reg kStatementMethods[] = {
    {"rows", vm_rows},
    {"nrows", vm_nrows},
    {"urows", vm_urows},
    {nullptr, nullptr},
};

} // namespace

void addRowMethodsOfDatabase(lua_State* L) { luaL_register(L, nullptr, kDatabaseMethods); }

void addRowMethodsOfStatement(lua_State* L) { luaL_register(L, nullptr, kStatementMethods); }

} // namespace lsqlite3
