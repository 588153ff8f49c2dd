// Statement objects: stepping, resetting, finalizing, binding and reading
// the current row.
#include "extras/lsqlite3/SqliteObjects.h"

#include <cmath>

namespace lsqlite3 {
namespace {

// A statement with a current row, for the methods that read it.
StatementBox* checkRow(lua_State* L) {
    // checkStatement has already raised for a closed statement, so hasRow is read on an open one.
    // stepWithReprepare sets the flag after its last attempt, so a step that ended with DONE or
    // failed makes the row readers raise here. luaL_error does not return, which is why callers
    // use the result without a test.
    StatementBox* vm = checkStatement(L, 1);
    if (!vm->hasRow) {
        luaL_error(L, "misuse of function");
    }
    return vm;
}

// Columns count from 0 and the bound is columnCount, the data count of the last step, not the
// compiled column count. With three columns 0 to 2 pass and 3 raises "[0..2]"; after a step
// without a row the count is 0 and no index passes. The test is written as a negated range so that
// NaN, which fails both comparisons, is refused too.
void checkColumnIndex(lua_State* L, StatementBox* vm, lua_Number index) {
    if (!(index >= 0 && index < vm->columnCount)) {
        luaL_error(L, "index out of range [0..%d]", vm->columnCount - 1);
    }
}

// Parameters count from 1, unlike columns. A caller may cast the index to int once this has
// returned, since it then lies between 1 and an int count.
void checkParameterIndex(lua_State* L, sqlite3_stmt* handle, lua_Number index) {
    int count = sqlite3_bind_parameter_count(handle);
    if (!(index >= 1 && index <= count)) {
        luaL_error(L, "bind index out of range [1..%d]", count);
    }
}

// Index argument truncated toward zero; kept as a double so that values far
// out of range stay out of range instead of wrapping into it.
lua_Number indexArgument(lua_State* L, int index) { return std::trunc(luaL_checknumber(L, index)); }

// Uses toStatement so that a finalized statement gives false instead of an argument error.
int vm_isopen(lua_State* L) {
    lua_pushboolean(L, toStatement(L, 1)->handle != nullptr);
    return 1;
}

int vm_step(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    // A script callback that SQLite runs during this statement's step can reach the same object;
    // the refusal keeps it from stepping the statement recursively.
    refuseRunning(L, vm, "step");
    int rc = stepWithReprepare(L, vm);
    // The SQLite code is handed back as a number, failures included, so the script must compare
    // it; the row iterators raise an error instead.
    lua_pushinteger(L, rc);
    return 1;
}

int vm_reset(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    refuseRunning(L, vm, "reset");
    {
        // A reset can end a transaction and so run hooks, hence the guard. Its block closes before
        // the code is pushed, which puts the database and statement back to their earlier busy
        // state first.
        SqliteCall call(L, vm->db, vm);
        sqlite3_reset(vm->handle);
    }
    // The code comes from the connection, so no other SQLite call on it may be placed between the
    // reset and this line.
    lua_pushinteger(L, sqlite3_errcode(vm->db->handle));
    return 1;
}

int vm_finalize(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    refuseRunning(L, vm, "finalize");
    // The handle is gone once this returns, so a second finalize is stopped by checkStatement with
    // an argument error, while isopen and tostring still work.
    lua_pushinteger(L, finalizeStatement(L, vm));
    return 1;
}

int vm_columns(lua_State* L) {
    // Taken from the compiled statement, so it is available before the first step, and is 0 for a
    // statement that yields no data, such as an INSERT.
    lua_pushinteger(L, sqlite3_column_count(checkStatement(L, 1)->handle));
    return 1;
}

int vm_bind(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    lua_Number index = indexArgument(L, 2);
    checkParameterIndex(L, vm->handle, index);
    // A missing third argument has type none, which bindValue turns into NULL, so bind(1) clears
    // parameter 1. The cast cannot overflow after the range check above.
    lua_pushinteger(L, bindValue(L, vm->handle, static_cast<int>(index), 3));
    return 1;
}

int vm_bind_values(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    // Slot 1 is the statement itself, so the remaining slots are the values. For two parameters
    // the stack holds three slots: parameter 1 takes slot 2 and parameter 2 takes slot 3. An
    // explicit trailing nil counts as given.
    int given = lua_gettop(L) - 1;
    int count = sqlite3_bind_parameter_count(vm->handle);
    if (given != count) {
        return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given, count);
    }
    for (int i = 1; i <= count; ++i) {
        int rc = bindValue(L, vm->handle, i, i + 1);
        // Stops at the first failure and returns its code; the parameters bound before it keep
        // their new values.
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

int vm_bind_names(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    // Drops extra arguments so that the value fetched in the loop lands in slot 3, where bindValue
    // reads it. The pop after the bind restores this for the next parameter.
    lua_settop(L, 2);
    int count = sqlite3_bind_parameter_count(vm->handle);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(vm->handle, i);
        // The prefix is part of the name SQLite reports, so ":id" reads the field "id". Nameless
        // parameters and other prefixes, such as "?2" or "@id", are looked up by number instead. A
        // key the table lacks gives nil and binds NULL.
        if (name && (name[0] == ':' || name[0] == '$')) {
            lua_getfield(L, 2, name + 1);
        } else {
            lua_pushinteger(L, i);
            lua_gettable(L, 2);
        }
        int rc = bindValue(L, vm->handle, i, 3);
        lua_pop(L, 1);
        if (rc != SQLITE_OK) {
            lua_pushinteger(L, rc);
            return 1;
        }
    }
    lua_pushinteger(L, SQLITE_OK);
    return 1;
}

// Binds a string as BLOB, where bindValue would bind it as TEXT. The index is not checked here:
// SQLite answers one out of range with an error code, which is returned rather than raised.
// SQLITE_TRANSIENT makes SQLite copy the bytes, as Lua may collect the string once this call is
// over.
int vm_bind_blob(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    int index = luaL_checkint(L, 2);
    size_t length = 0;
    const char* bytes = luaL_checklstring(L, 3, &length);
    lua_pushinteger(L, sqlite3_bind_blob64(vm->handle, index, bytes, length, SQLITE_TRANSIENT));
    return 1;
}

int vm_bind_parameter_count(lua_State* L) {
    lua_pushinteger(L, sqlite3_bind_parameter_count(checkStatement(L, 1)->handle));
    return 1;
}

int vm_bind_parameter_name(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    lua_Number index = indexArgument(L, 2);
    checkParameterIndex(L, vm->handle, index);
    // The name keeps its prefix, for example ":id". A plain "?" has none and gives nil.
    const char* name = sqlite3_bind_parameter_name(vm->handle, static_cast<int>(index));
    if (name) {
        lua_pushstring(L, name);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int vm_get_value(lua_State* L) {
    StatementBox* vm = checkRow(L);
    lua_Number index = indexArgument(L, 2);
    checkColumnIndex(L, vm, index);
    pushColumn(L, vm->handle, static_cast<int>(index));
    return 1;
}

// Column 0 goes to index 1 and so on. A NULL column stores nil and leaves a hole, so the length
// operator may not give the column count.
int vm_get_values(lua_State* L) {
    StatementBox* vm = checkRow(L);
    lua_createtable(L, vm->columnCount, 0);
    for (int i = 0; i < vm->columnCount; ++i) {
        pushColumn(L, vm->handle, i);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int vm_get_uvalues(lua_State* L) {
    StatementBox* vm = checkRow(L);
    // Lua guarantees a C function only a small number of free stack slots, so room for a wide row
    // must be claimed before the values are pushed.
    luaL_checkstack(L, vm->columnCount, "too many columns");
    for (int i = 0; i < vm->columnCount; ++i) {
        pushColumn(L, vm->handle, i);
    }
    return vm->columnCount;
}

// Keys are the column names, so of two columns with the same name the later one wins; if that one
// is NULL, the raw set of nil removes the key.
int vm_get_named_values(lua_State* L) {
    StatementBox* vm = checkRow(L);
    lua_createtable(L, 0, vm->columnCount);
    for (int i = 0; i < vm->columnCount; ++i) {
        lua_pushstring(L, sqlite3_column_name(vm->handle, i));
        pushColumn(L, vm->handle, i);
        lua_rawset(L, -3);
    }
    return 1;
}

// Needs no hasRow test, but the range check uses the data count of the last step, so it accepts an
// index just while that step has left a row. get_names uses the compiled count and works before
// stepping.
int vm_get_name(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    lua_Number index = indexArgument(L, 2);
    checkColumnIndex(L, vm, index);
    lua_pushstring(L, sqlite3_column_name(vm->handle, static_cast<int>(index)));
    return 1;
}

int vm_get_type(lua_State* L) {
    StatementBox* vm = checkStatement(L, 1);
    lua_Number index = indexArgument(L, 2);
    checkColumnIndex(L, vm, index);
    // SQLite knows a declared type for columns taken straight from a table; an expression such as
    // count(*) has none and gives nil.
    const char* type = sqlite3_column_decltype(vm->handle, static_cast<int>(index));
    if (type) {
        lua_pushstring(L, type);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// Pushes the column's name or declared type (nil when it has none).
using ColumnText = const char* (*)(sqlite3_stmt*, int);

void pushColumnText(lua_State* L, ColumnText text, sqlite3_stmt* handle, int column) {
    const char* value = text(handle, column);
    if (value) {
        lua_pushstring(L, value);
    } else {
        lua_pushnil(L);
    }
}

// The text function chooses between names and declared types, so both share one loop. The count is
// that of the compiled statement, so no row is needed. Types that are nil leave holes in the
// array.
int pushTextArray(lua_State* L, ColumnText text) {
    sqlite3_stmt* handle = checkStatement(L, 1)->handle;
    int count = sqlite3_column_count(handle);
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        pushColumnText(L, text, handle, i);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int pushTextResults(lua_State* L, ColumnText text) {
    sqlite3_stmt* handle = checkStatement(L, 1)->handle;
    int count = sqlite3_column_count(handle);
    luaL_checkstack(L, count, "too many columns");
    for (int i = 0; i < count; ++i) {
        pushColumnText(L, text, handle, i);
    }
    return count;
}

int vm_get_names(lua_State* L) { return pushTextArray(L, sqlite3_column_name); }
int vm_get_unames(lua_State* L) { return pushTextResults(L, sqlite3_column_name); }
int vm_get_types(lua_State* L) { return pushTextArray(L, sqlite3_column_decltype); }
int vm_get_utypes(lua_State* L) { return pushTextResults(L, sqlite3_column_decltype); }

// A column without a declared type stores nil, so its name is absent from the result.
int vm_get_named_types(lua_State* L) {
    sqlite3_stmt* handle = checkStatement(L, 1)->handle;
    int count = sqlite3_column_count(handle);
    lua_createtable(L, 0, count);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(L, sqlite3_column_name(handle, i));
        pushColumnText(L, sqlite3_column_decltype, handle, i);
        lua_rawset(L, -3);
    }
    return 1;
}

int vm_tostring(lua_State* L) {
    StatementBox* vm = toStatement(L, 1);
    if (vm->handle) {
        // The address is that of the userdata block, not of the SQLite handle, so it stays the
        // same when a schema change replaces the handle.
        lua_pushfstring(L, "sqlite virtual machine (%p)", static_cast<void*>(vm));
    } else {
        lua_pushliteral(L, "sqlite virtual machine (closed)");
    }
    return 1;
}

// Skips a statement that was finalized by hand, whose handle is already null, so collection after
// finalize does nothing.
int vm_gc(lua_State* L) {
    StatementBox* vm = toStatement(L, 1);
    // A running statement is on some stack and cannot be garbage.
    if (vm->handle && vm->running == 0) {
        finalizeStatement(L, vm);
    }
    return 0;
}

// Some functions are entered under two names, for example get_values and idata, so a change to one
// shows under both. The null pair ends the list for luaL_register.
const luaL_Reg kMethods[] = {
    {"isopen", vm_isopen},
    {"step", vm_step},
    {"reset", vm_reset},
    {"finalize", vm_finalize},
    {"columns", vm_columns},
    {"bind", vm_bind},
    {"bind_values", vm_bind_values},
    {"bind_names", vm_bind_names},
    {"bind_blob", vm_bind_blob},
    {"bind_parameter_count", vm_bind_parameter_count},
    {"bind_parameter_name", vm_bind_parameter_name},
    {"get_value", vm_get_value},
    {"get_values", vm_get_values},
    {"idata", vm_get_values},
    {"get_uvalues", vm_get_uvalues},
    {"get_named_values", vm_get_named_values},
    {"data", vm_get_named_values},
    {"get_name", vm_get_name},
    {"get_type", vm_get_type},
    {"get_names", vm_get_names},
    {"inames", vm_get_names},
    {"get_unames", vm_get_unames},
    {"get_types", vm_get_types},
    {"itypes", vm_get_types},
    {"get_utypes", vm_get_utypes},
    {"get_named_types", vm_get_named_types},
    {"type", vm_get_named_types},
    {"__tostring", vm_tostring},
    {"__gc", vm_gc},
    {nullptr, nullptr},
};

} // namespace

// With a null library name luaL_register fills the table on top of the stack, so the metatable
// must be there when this is called.
void addStatementMethods(lua_State* L) { luaL_register(L, nullptr, kMethods); }

} // namespace lsqlite3
