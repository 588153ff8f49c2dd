// Conversions between SQLite values and Lua values.
#include "extras/lsqlite3/SqliteObjects.h"

namespace lsqlite3 {

// The type is read before any conversion, because the SQLite accessors can convert a value in
// place and change what it reports.
void pushSqlValue(lua_State* L, sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            // A double, as every Lua number; precision beyond 2^53 is lost.
            lua_pushnumber(L, static_cast<lua_Number>(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_value_double(value));
            break;
        case SQLITE_TEXT: {
            // Text is fetched before its byte count, since fetching may convert it to UTF-8 and
            // change the length. Pushing by length keeps embedded zero bytes.
            const unsigned char* text = sqlite3_value_text(value);
            lua_pushlstring(L, reinterpret_cast<const char*>(text), sqlite3_value_bytes(value));
            break;
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_value_blob(value);
            lua_pushlstring(L, static_cast<const char*>(blob), sqlite3_value_bytes(value));
            break;
        }
        default:
            lua_pushnil(L);
            break;
    }
}

// Column counterpart of pushSqlValue with the same mapping. The text and blob pointers belong to
// SQLite and last no longer than the next step, reset or finalize; lua_pushlstring copies the
// bytes, so the Lua value outlives the row.
void pushColumn(lua_State* L, sqlite3_stmt* handle, int column) {
    switch (sqlite3_column_type(handle, column)) {
        case SQLITE_INTEGER:
            // For example 9007199254740993 reaches the script as 9007199254740992.
            lua_pushnumber(L, static_cast<lua_Number>(sqlite3_column_int64(handle, column)));
            break;
        case SQLITE_FLOAT:
            lua_pushnumber(L, sqlite3_column_double(handle, column));
            break;
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(handle, column);
            lua_pushlstring(L, reinterpret_cast<const char*>(text), sqlite3_column_bytes(handle, column));
            break;
        }
        case SQLITE_BLOB: {
            const void* blob = sqlite3_column_blob(handle, column);
            lua_pushlstring(L, static_cast<const char*>(blob), sqlite3_column_bytes(handle, column));
            break;
        }
        default:
            lua_pushnil(L);
            break;
    }
}

// Goes by the actual Lua type without coercion: the string "5" is bound as TEXT, the number 5 as
// REAL 5.0, and true as the integer 1. An unsupported type, such as a table, raises a script error
// instead of returning a code, so callers see nothing but SQLite codes.
int bindValue(lua_State* L, sqlite3_stmt* handle, int parameter, int valueIndex) {
    switch (lua_type(L, valueIndex)) {
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, valueIndex, &length);
            // The explicit length lets text contain zero bytes, and SQLITE_TRANSIENT has SQLite
            // copy it before Lua can free the string.
            return sqlite3_bind_text64(handle, parameter, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        case LUA_TNUMBER:
            return sqlite3_bind_double(handle, parameter, lua_tonumber(L, valueIndex));
        case LUA_TBOOLEAN:
            return sqlite3_bind_int(handle, parameter, lua_toboolean(L, valueIndex) ? 1 : 0);
        case LUA_TNONE:
        case LUA_TNIL:
            return sqlite3_bind_null(handle, parameter);
        default:
            return luaL_error(L, "index (%d) - invalid data type for bind (%s)", parameter,
                              luaL_typename(L, valueIndex));
    }
}

} // namespace lsqlite3
