#include "extras/lsqlite3/SqliteObjects.h"

namespace lsqlite3 {

SqliteCall::SqliteCall(lua_State* L, DatabaseBox* db, StatementBox* vm) : db_(db), vm_(vm), previousState_(db->L) {
    db_->L = L;
    ++db_->activeCalls;
    if (vm_) {
        ++vm_->running;
    }
}

SqliteCall::~SqliteCall() {
    if (vm_) {
        --vm_->running;
    }
    --db_->activeCalls;
    db_->L = previousState_;
}

DatabaseBox* toDatabase(lua_State* L, int index) {
    return static_cast<DatabaseBox*>(luaL_checkudata(L, index, kDatabaseMeta));
}

DatabaseBox* checkDatabase(lua_State* L, int index) {
    DatabaseBox* db = toDatabase(L, index);
    if (!db->handle) {
        luaL_argerror(L, index, "attempt to use closed sqlite database");
    }
    return db;
}

StatementBox* toStatement(lua_State* L, int index) {
    return static_cast<StatementBox*>(luaL_checkudata(L, index, kStatementMeta));
}

StatementBox* checkStatement(lua_State* L, int index) {
    StatementBox* vm = toStatement(L, index);
    if (!vm->handle) {
        luaL_argerror(L, index, "attempt to use closed sqlite virtual machine");
    }
    return vm;
}

void refuseRunning(lua_State* L, StatementBox* vm, const char* action) {
    if (vm->running > 0) {
        luaL_error(L, "attempt to %s running sqlite virtual machine", action);
    }
}

DatabaseBox* newDatabase(lua_State* L) {
    DatabaseBox* db = static_cast<DatabaseBox*>(lua_newuserdata(L, sizeof(DatabaseBox)));
    db->L = L;
    db->handle = nullptr;
    db->functions = nullptr;
    for (HookRefs& hook : db->hooks) {
        hook.callback = LUA_NOREF;
        hook.data = LUA_NOREF;
    }
    db->activeCalls = 0;
    luaL_getmetatable(L, kDatabaseMeta);
    lua_setmetatable(L, -2);

    lua_pushlightuserdata(L, db);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return db;
}

StatementBox* newStatement(lua_State* L, int dbIndex, bool temporary) {
    dbIndex = dbIndex > 0 ? dbIndex : lua_gettop(L) + dbIndex + 1;
    StatementBox* vm = static_cast<StatementBox*>(lua_newuserdata(L, sizeof(StatementBox)));
    vm->db = toDatabase(L, dbIndex);
    vm->handle = nullptr;
    vm->columnCount = 0;
    vm->hasRow = 0;
    vm->temporary = temporary ? 1 : 0;
    vm->running = 0;
    luaL_getmetatable(L, kStatementMeta);
    lua_setmetatable(L, -2);

    // The environment holds the database object, so the database box stays
    // valid (and is never collected in the middle of a step) while any of its
    // statements lives.
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, dbIndex);
    lua_rawseti(L, -2, 1);
    lua_setfenv(L, -2);
    return vm;
}

void pushStatementTable(lua_State* L, DatabaseBox* db) {
    lua_pushlightuserdata(L, db);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void rememberStatement(lua_State* L, DatabaseBox* db, StatementBox* vm, int sqlIndex) {
    sqlIndex = sqlIndex > 0 ? sqlIndex : lua_gettop(L) + sqlIndex + 1;
    pushStatementTable(L, db);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, vm);
        lua_pushvalue(L, sqlIndex);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

void forgetStatement(lua_State* L, DatabaseBox* db, StatementBox* vm) {
    pushStatementTable(L, db);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, vm);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

int finalizeStatement(lua_State* L, StatementBox* vm) {
    forgetStatement(L, vm->db, vm);
    vm->columnCount = 0;
    vm->hasRow = 0;
    sqlite3_stmt* handle = vm->handle;
    if (!handle) {
        return SQLITE_OK;
    }
    // Closed before SQLite finishes it: a callback that SQLite runs while
    // finalizing (an aggregate's final step) sees a closed statement.
    vm->handle = nullptr;
    SqliteCall call(L, vm->db);
    return sqlite3_finalize(handle);
}

int closeDatabase(lua_State* L, DatabaseBox* db) {
    if (!db->handle) {
        return SQLITE_OK;
    }
    SqliteCall call(L, db);

    // Finalize every statement, starting the walk again after each one since
    // finalizing changes the table.
    for (;;) {
        pushStatementTable(L, db);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        lua_pushnil(L);
        if (!lua_next(L, -2)) {
            lua_pop(L, 1);
            break;
        }
        StatementBox* vm = static_cast<StatementBox*>(lua_touserdata(L, -2));
        lua_pop(L, 3);
        finalizeStatement(L, vm);
    }
    lua_pushlightuserdata(L, db);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // Hooks go before their references: closing rolls back an open
    // transaction, and no script should run for a closing database.
    uninstallHooks(L, db);
    for (HookRefs& hook : db->hooks) {
        luaL_unref(L, LUA_REGISTRYINDEX, hook.callback);
        luaL_unref(L, LUA_REGISTRYINDEX, hook.data);
        hook.callback = LUA_NOREF;
        hook.data = LUA_NOREF;
    }

    sqlite3* handle = db->handle;
    db->handle = nullptr;
    int rc = sqlite3_close(handle);
    if (rc != SQLITE_OK) {
        // Something unknown to us still uses the connection: let SQLite close
        // it when that ends, and keep the function records it may still call.
        sqlite3_close_v2(handle);
        db->functions = nullptr;
        return rc;
    }
    freeFunctionRecords(L, db);
    return rc;
}

} // namespace lsqlite3
