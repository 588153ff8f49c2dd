// db:exec, with its optional per-row script callback.
#include "extras/lsqlite3/SqliteObjects.h"

namespace lsqlite3 {
namespace {

// Stack slots of exec while SQLite runs it.
constexpr int kCallbackSlot = 3;
constexpr int kDataSlot = 4;
constexpr int kNamesSlot = 5;
constexpr int kValuesSlot = 6;

// Runs once per result row, inside sqlite3_exec. A non-zero return ends the query, and db_exec
// then hands SQLITE_ABORT to the script.
int execRow(void* context, int columns, char** values, char** names) {
    lua_State* L = static_cast<lua_State*>(context);
    int top = lua_gettop(L);
    // The deepest point is the first row: callback, data, count, values table, new names table and
    // one name make six slots.
    if (!lua_checkstack(L, 6)) {
        return SQLITE_ABORT;
    }
    lua_pushvalue(L, kCallbackSlot);
    lua_pushvalue(L, kDataSlot);
    lua_pushnumber(L, columns);

    lua_pushvalue(L, kValuesSlot);
    for (int i = 0; i < columns; ++i) {
        // SQL NULL arrives as a null pointer. Storing nil also clears what the previous row left
        // in the shared table.
        if (values[i]) {
            lua_pushstring(L, values[i]);
        } else {
            lua_pushnil(L);
        }
        lua_rawseti(L, -2, i + 1);
    }

    // Names are built on the first row only; lua_replace then moves the table into its slot for
    // later rows.
    if (lua_isnil(L, kNamesSlot)) {
        lua_createtable(L, columns, 0);
        for (int i = 0; i < columns; ++i) {
            lua_pushstring(L, names[i]);
            lua_rawseti(L, -2, i + 1);
        }
        lua_replace(L, kNamesSlot);
    }
    lua_pushvalue(L, kNamesSlot);

    int result = SQLITE_ABORT;
    if (lua_pcall(L, 4, 1, 0) == 0 && lua_type(L, -1) == LUA_TNUMBER) {
        // Any non-zero answer stops the query; only its zero-ness matters.
        lua_Number answer = lua_tonumber(L, -1);
        // For example 0.5 continues, while 1 or -1 aborts. A script error, no answer or the string
        // "0" never gets here and aborts too.
        result = (answer > -1 && answer < 1) ? 0 : SQLITE_ABORT;
    }
    lua_settop(L, top);
    return result;
}

int db_exec(lua_State* L) {
    DatabaseBox* db = checkDatabase(L, 1);
    const char* sql = luaL_checkstring(L, 2);
    if (lua_isnoneornil(L, 3)) {
        SqliteCall call(L, db);
        int rc = sqlite3_exec(db->handle, sql, nullptr, nullptr, nullptr);
        lua_pushinteger(L, rc);
        return 1;
    }
    luaL_checktype(L, kCallbackSlot, LUA_TFUNCTION);
    // Pads a missing data argument with nil and drops extras, so the next two pushes land in slots
    // 5 and 6.
    lua_settop(L, kDataSlot);
    lua_pushnil(L);  // kNamesSlot, filled on the first row
    lua_newtable(L); // kValuesSlot, reused for every row
    int rc;
    {
        SqliteCall call(L, db);
        rc = sqlite3_exec(db->handle, sql, execRow, L, nullptr);
    }
    lua_pushinteger(L, rc);
    return 1;
}

const luaL_Reg kMethods[] = {
    {"exec", db_exec},
    {"execute", db_exec},
    {nullptr, nullptr},
};

} // namespace

void addExecMethods(lua_State* L) { luaL_register(L, nullptr, kMethods); }

} // namespace lsqlite3
