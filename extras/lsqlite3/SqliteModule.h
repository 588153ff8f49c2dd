#pragma once
// The `lsqlite3` script module: SQLite databases, statements, SQL functions,
// collations and hooks. The host stores the opener in package.preload.

#include <lua.hpp>

// Opens the module: returns the module table, also set as the global `sqlite3`.
int luaopen_lsqlite3(lua_State* L);
