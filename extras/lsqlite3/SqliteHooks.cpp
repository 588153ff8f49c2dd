// Per-database callbacks: trace, update, commit, rollback, progress and busy,
// and the busy time-out that replaces a busy callback.
#include "extras/lsqlite3/SqliteObjects.h"

namespace lsqlite3 {
namespace {

// Pushes the hook's callback and data, with room for the arguments that
// follow; returns the stack top to restore, or -1 when there is no room.
int beginHook(DatabaseBox* db, HookSlot slot, int arguments) {
    lua_State* L = db->L;
    int top = lua_gettop(L);
    if (!lua_checkstack(L, arguments + 3)) {
        return -1;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, db->hooks[slot].callback);
    lua_rawgeti(L, LUA_REGISTRYINDEX, db->hooks[slot].data);
    return top;
}

// Calls f(data, arguments...) in protected mode and restores the stack top.
// Returns whether the call succeeded; with answer, the result's truthiness.
bool finishHook(DatabaseBox* db, int top, int arguments, bool* answer) {
    lua_State* L = db->L;
    bool ok = lua_pcall(L, arguments + 1, answer ? 1 : 0, 0) == 0;
    if (ok && answer) {
        *answer = lua_toboolean(L, -1) != 0;
    }
    lua_settop(L, top);
    return ok;
}

void traceTrampoline(void* user, const char* sql) {
    DatabaseBox* db = static_cast<DatabaseBox*>(user);
    int top = beginHook(db, kTraceHook, 1);
    if (top < 0) {
        return;
    }
    lua_pushstring(db->L, sql);
    finishHook(db, top, 1, nullptr);
}

void updateTrampoline(void* user, int operation, const char* database, const char* table, sqlite3_int64 rowid) {
    DatabaseBox* db = static_cast<DatabaseBox*>(user);
    int top = beginHook(db, kUpdateHook, 4);
    if (top < 0) {
        return;
    }
    lua_pushinteger(db->L, operation);
    lua_pushstring(db->L, database);
    lua_pushstring(db->L, table);
    lua_pushnumber(db->L, static_cast<lua_Number>(rowid));
    finishHook(db, top, 4, nullptr);
}

int commitTrampoline(void* user) {
    DatabaseBox* db = static_cast<DatabaseBox*>(user);
    int top = beginHook(db, kCommitHook, 0);
    bool rollback = false;
    // A failed call lets the commit go on.
    if (top < 0 || !finishHook(db, top, 0, &rollback)) {
        return 0;
    }
    return rollback ? 1 : 0;
}

void rollbackTrampoline(void* user) {
    DatabaseBox* db = static_cast<DatabaseBox*>(user);
    int top = beginHook(db, kRollbackHook, 0);
    if (top >= 0) {
        finishHook(db, top, 0, nullptr);
    }
}

int progressTrampoline(void* user) {
    DatabaseBox* db = static_cast<DatabaseBox*>(user);
    int top = beginHook(db, kProgressHook, 0);
    bool interrupt = true;
    // A failed call interrupts as well.
    if (top < 0 || !finishHook(db, top, 0, &interrupt)) {
        return 1;
    }
    return interrupt ? 1 : 0;
}

int busyTrampoline(void* user, int tries) {
    DatabaseBox* db = static_cast<DatabaseBox*>(user);
    int top = beginHook(db, kBusyHook, 1);
    if (top < 0) {
        return 0;
    }
    lua_pushinteger(db->L, tries);
    bool retry = false;
    // A failed call gives up: the statement gets BUSY.
    if (!finishHook(db, top, 1, &retry)) {
        return 0;
    }
    return retry ? 1 : 0;
}

void releaseHook(lua_State* L, DatabaseBox* db, HookSlot slot) {
    luaL_unref(L, LUA_REGISTRYINDEX, db->hooks[slot].callback);
    luaL_unref(L, LUA_REGISTRYINDEX, db->hooks[slot].data);
    db->hooks[slot].callback = LUA_NOREF;
    db->hooks[slot].data = LUA_NOREF;
}

// Hands the hook to SQLite (installing when on, removing when off).
void applyHook(DatabaseBox* db, HookSlot slot, bool on, int instructions) {
    void* user = on ? db : nullptr;
    switch (slot) {
        case kTraceHook:
            sqlite3_trace(db->handle, on ? traceTrampoline : nullptr, user);
            break;
        case kUpdateHook:
            sqlite3_update_hook(db->handle, on ? updateTrampoline : nullptr, user);
            break;
        case kCommitHook:
            sqlite3_commit_hook(db->handle, on ? commitTrampoline : nullptr, user);
            break;
        case kRollbackHook:
            sqlite3_rollback_hook(db->handle, on ? rollbackTrampoline : nullptr, user);
            break;
        case kProgressHook:
            sqlite3_progress_handler(db->handle, on ? instructions : 0, on ? progressTrampoline : nullptr, user);
            break;
        case kBusyHook:
            sqlite3_busy_handler(db->handle, on ? busyTrampoline : nullptr, user);
            break;
        case kHookCount:
            break;
    }
}

// hook(db, f, data) installs; hook(db) or hook(db, nil) removes. The progress
// handler takes its instruction count first, so its arguments start one later.
int setHook(lua_State* L, HookSlot slot) {
    DatabaseBox* db = checkDatabase(L, 1);
    int functionIndex = slot == kProgressHook ? 3 : 2;
    if (lua_isnoneornil(L, 2)) {
        releaseHook(L, db, slot);
        applyHook(db, slot, false, 0);
        return 0;
    }
    int instructions = 0;
    if (slot == kProgressHook) {
        instructions = luaL_checkint(L, 2);
    }
    luaL_checktype(L, functionIndex, LUA_TFUNCTION);
    lua_settop(L, functionIndex + 1);
    releaseHook(L, db, slot);
    db->hooks[slot].data = luaL_ref(L, LUA_REGISTRYINDEX);
    db->hooks[slot].callback = luaL_ref(L, LUA_REGISTRYINDEX);
    applyHook(db, slot, true, instructions);
    return 0;
}

int db_trace(lua_State* L) { return setHook(L, kTraceHook); }
int db_update_hook(lua_State* L) { return setHook(L, kUpdateHook); }
int db_commit_hook(lua_State* L) { return setHook(L, kCommitHook); }
int db_rollback_hook(lua_State* L) { return setHook(L, kRollbackHook); }
int db_progress_handler(lua_State* L) { return setHook(L, kProgressHook); }
int db_busy_handler(lua_State* L) { return setHook(L, kBusyHook); }

int db_busy_timeout(lua_State* L) {
    DatabaseBox* db = checkDatabase(L, 1);
    int milliseconds = luaL_checkint(L, 2);
    // SQLite's sleeping handler replaces the script's one: the later call wins.
    sqlite3_busy_timeout(db->handle, milliseconds);
    releaseHook(L, db, kBusyHook);
    return 0;
}

const luaL_Reg kMethods[] = {
    {"trace", db_trace},
    {"update_hook", db_update_hook},
    {"commit_hook", db_commit_hook},
    {"rollback_hook", db_rollback_hook},
    {"progress_handler", db_progress_handler},
    {"busy_handler", db_busy_handler},
    {"busy_timeout", db_busy_timeout},
    {nullptr, nullptr},
};

} // namespace

void addHookMethods(lua_State* L) { luaL_register(L, nullptr, kMethods); }

void uninstallHooks(lua_State* L, DatabaseBox* db) {
    for (int slot = 0; slot < kHookCount; ++slot) {
        applyHook(db, static_cast<HookSlot>(slot), false, 0);
    }
}

} // namespace lsqlite3
