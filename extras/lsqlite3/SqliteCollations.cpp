// Collations written in Lua.
#include "extras/lsqlite3/SqliteObjects.h"

#include <new>

namespace lsqlite3 {
namespace {

// Owned by SQLite through releaseCollation. The compare function runs on the
// state of the script call that is inside SQLite on the database.
struct CollationRecord {
    DatabaseBox* db;
    int functionRef;
};

int compareTrampoline(void* user, int lengthA, const void* a, int lengthB, const void* b) {
    CollationRecord* record = static_cast<CollationRecord*>(user);
    lua_State* L = record->db->L;
    int top = lua_gettop(L);
    if (!lua_checkstack(L, 3)) {
        return 0;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, record->functionRef);
    lua_pushlstring(L, static_cast<const char*>(a), lengthA);
    lua_pushlstring(L, static_cast<const char*>(b), lengthB);
    int order = 0;
    if (lua_pcall(L, 2, 1, 0) == 0) {
        // Only the sign of the truncated number matters.
        lua_Number answer = lua_tonumber(L, -1);
        order = answer >= 1 ? 1 : (answer <= -1 ? -1 : 0);
    }
    lua_settop(L, top);
    return order;
}

void releaseCollation(void* user) {
    CollationRecord* record = static_cast<CollationRecord*>(user);
    luaL_unref(record->db->L, LUA_REGISTRYINDEX, record->functionRef);
    delete record;
}

int db_create_collation(lua_State* L) {
    DatabaseBox* db = checkDatabase(L, 1);
    const char* name = luaL_checkstring(L, 2);
    lua_settop(L, 3);
    CollationRecord* record = nullptr;
    if (lua_isfunction(L, 3)) {
        record = new (std::nothrow) CollationRecord;
        if (!record) {
            return luaL_error(L, "create_collation: could not allocate callback");
        }
        record->db = db;
        record->functionRef = luaL_ref(L, LUA_REGISTRYINDEX);
    } else if (!lua_isnil(L, 3)) {
        return luaL_error(L, "create_collation: function or nil expected");
    }
    // Replacing a collation runs the old record's release routine, which
    // needs the calling state.
    SqliteCall call(L, db);
    int rc = sqlite3_create_collation_v2(db->handle, name, SQLITE_UTF8, record, record ? compareTrampoline : nullptr,
                                         record ? releaseCollation : nullptr);
    if (rc != SQLITE_OK && record) {
        // SQLite keeps nothing of a failed registration, not even the record.
        releaseCollation(record);
    }
    return 0;
}

const luaL_Reg kMethods[] = {
    {"create_collation", db_create_collation},
    {nullptr, nullptr},
};

} // namespace

void addCollationMethods(lua_State* L) { luaL_register(L, nullptr, kMethods); }

} // namespace lsqlite3
