// Database objects: opening, plain queries of the connection, preparing
// statements and closing.
#include "extras/lsqlite3/SqliteObjects.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/WholeFile.h"

namespace lsqlite3 {

int openDatabase(lua_State* L, const char* filename) {
    // SQLite opens the file by its name and would read a device or wait on a
    // FIFO: only a regular file, or a name not taken yet (made as one), or
    // SQLite's own special names, are handed over.
    std::string problem;
    struct stat info;
    if (filename[0] != '\0' && std::strcmp(filename, ":memory:") != 0 && ::stat(filename, &info) == 0 &&
        !engine::isReadableRegularFile(filename, SIZE_MAX, problem)) {
        engine::log("lsqlite3: cannot open '%s': %s", filename, problem.c_str());
        lua_pushnil(L);
        lua_pushinteger(L, SQLITE_CANTOPEN);
        lua_pushstring(L, ("cannot open: " + problem).c_str());
        return 3;
    }
    DatabaseBox* db = newDatabase(L);
    if (sqlite3_open(filename, &db->handle) == SQLITE_OK) {
        return 1;
    }
    lua_pushnil(L);
    lua_pushinteger(L, sqlite3_errcode(db->handle));
    lua_pushstring(L, sqlite3_errmsg(db->handle));
    if (!db->handle) {
        // Out of memory: no connection to close, only the statement table.
        lua_pushlightuserdata(L, db);
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    } else {
        closeDatabase(L, db);
    }
    return 3;
}

namespace {

int db_isopen(lua_State* L) {
    lua_pushboolean(L, toDatabase(L, 1)->handle != nullptr);
    return 1;
}

int db_last_insert_rowid(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(sqlite3_last_insert_rowid(checkDatabase(L, 1)->handle)));
    return 1;
}

int db_changes(lua_State* L) {
    lua_pushnumber(L, sqlite3_changes(checkDatabase(L, 1)->handle));
    return 1;
}

int db_total_changes(lua_State* L) {
    lua_pushnumber(L, sqlite3_total_changes(checkDatabase(L, 1)->handle));
    return 1;
}

int db_errcode(lua_State* L) {
    lua_pushnumber(L, sqlite3_errcode(checkDatabase(L, 1)->handle));
    return 1;
}

int db_errmsg(lua_State* L) {
    lua_pushstring(L, sqlite3_errmsg(checkDatabase(L, 1)->handle));
    return 1;
}

int db_interrupt(lua_State* L) {
    sqlite3_interrupt(checkDatabase(L, 1)->handle);
    return 0;
}

int db_prepare(lua_State* L) {
    DatabaseBox* db = checkDatabase(L, 1);
    size_t length = 0;
    const char* sql = luaL_checklstring(L, 2, &length);
    lua_settop(L, 2);
    StatementBox* vm = newStatement(L, 1, false);
    rememberStatement(L, db, vm, 2);

    const char* tail = nullptr;
    int rc;
    {
        SqliteCall call(L, db);
        rc = sqlite3_prepare(db->handle, sql, static_cast<int>(length), &vm->handle, &tail);
    }
    if (rc != SQLITE_OK) {
        finalizeStatement(L, vm);
        lua_pushnil(L);
        lua_pushinteger(L, sqlite3_errcode(db->handle));
        return 2;
    }
    if (!vm->handle) {
        // Only blanks or comments: the statement is born closed.
        forgetStatement(L, db, vm);
    }
    size_t consumed = tail ? static_cast<size_t>(tail - sql) : length;
    lua_pushlstring(L, sql + consumed, length - consumed);
    return 2;
}

int db_close(lua_State* L) {
    DatabaseBox* db = checkDatabase(L, 1);
    if (db->activeCalls > 0) {
        return luaL_error(L, "attempt to close sqlite database from inside one of its callbacks");
    }
    lua_pushinteger(L, closeDatabase(L, db));
    return 1;
}

int db_close_vm(lua_State* L) {
    DatabaseBox* db = checkDatabase(L, 1);
    bool temporaryOnly = lua_toboolean(L, 2) != 0;
    lua_settop(L, 1);
    pushStatementTable(L, db); // 2
    if (!lua_istable(L, 2)) {
        return 0;
    }
    // A running statement stays as it is: refuse before finalizing anything.
    lua_pushnil(L);
    while (lua_next(L, 2)) {
        StatementBox* vm = static_cast<StatementBox*>(lua_touserdata(L, -2));
        lua_pop(L, 1);
        if (!temporaryOnly || vm->temporary) {
            refuseRunning(L, vm, "finalize");
        }
    }
    lua_newtable(L); // 3: the statements to finalize, gathered first
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, 2)) {
        StatementBox* vm = static_cast<StatementBox*>(lua_touserdata(L, -2));
        lua_pop(L, 1);
        if (!temporaryOnly || vm->temporary) {
            lua_pushvalue(L, -1);
            lua_rawseti(L, 3, ++count);
        }
    }
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 3, i);
        StatementBox* vm = static_cast<StatementBox*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        // The box may have been finalized by a callback of an earlier one.
        lua_pushlightuserdata(L, vm);
        lua_rawget(L, 2);
        bool stillOpen = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!stillOpen || !vm->handle) {
            continue;
        }
        lua_pushlightuserdata(L, vm);
        lua_pushnil(L);
        lua_rawset(L, 2);
        sqlite3_stmt* handle = vm->handle;
        vm->handle = nullptr;
        SqliteCall call(L, db);
        sqlite3_finalize(handle);
    }
    return 0;
}

int db_tostring(lua_State* L) {
    DatabaseBox* db = toDatabase(L, 1);
    if (db->handle) {
        lua_pushfstring(L, "sqlite database (%p)", static_cast<void*>(db));
    } else {
        lua_pushliteral(L, "sqlite database (closed)");
    }
    return 1;
}

int db_gc(lua_State* L) {
    DatabaseBox* db = toDatabase(L, 1);
    // A database that SQLite is working in is on some stack and cannot be
    // garbage; the check only keeps a broken invariant from crashing.
    if (db->handle && db->activeCalls == 0) {
        closeDatabase(L, db);
    }
    return 0;
}

const luaL_Reg kMethods[] = {
    {"isopen", db_isopen},       {"last_insert_rowid", db_last_insert_rowid},
    {"changes", db_changes},     {"total_changes", db_total_changes},
    {"errcode", db_errcode},     {"error_code", db_errcode},
    {"errmsg", db_errmsg},       {"error_message", db_errmsg},
    {"interrupt", db_interrupt}, {"prepare", db_prepare},
    {"close", db_close},         {"close_vm", db_close_vm},
    {"__tostring", db_tostring}, {"__gc", db_gc},
    {nullptr, nullptr},
};

} // namespace

void addDatabaseMethods(lua_State* L) { luaL_register(L, nullptr, kMethods); }

} // namespace lsqlite3
