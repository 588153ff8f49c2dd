// SQL functions and aggregates written in Lua, and the function context
// object through which they set their results.
#include "extras/lsqlite3/SqliteObjects.h"

#include <new>

namespace lsqlite3 {

// Heap record of one registration; SQLite holds its address as user pointer,
// so it lives until its database closes.
struct FunctionRecord {
    // The three refs are registry references, which keep the Lua values alive while SQLite knows
    // only the record's address.
    int functionRef; // scalar function or aggregate step
    int finalRef;    // aggregate final, LUA_NOREF for a scalar
    int dataRef;
    // Callbacks take the Lua state from db->L at call time, because SqliteCall points it at the
    // coroutine that entered SQLite.
    DatabaseBox* db;
    bool aggregate;
    // Links the list headed by db->functions, which freeFunctionRecords walks on closing.
    FunctionRecord* next;
};

namespace {

// Userdata handed to scripts as the context argument. A script can keep it past the call, so a
// null ctx marks it as unusable.
struct ContextBox {
    sqlite3_context* ctx; // set only while a script function runs
    // Registry reference to the value a script stores for one aggregate group, carried from step
    // to step and on to the final call.
    int aggregateDataRef;
};

ContextBox* pushNewContext(lua_State* L) {
    ContextBox* box = static_cast<ContextBox*>(lua_newuserdata(L, sizeof(ContextBox)));
    box->ctx = nullptr;
    box->aggregateDataRef = LUA_NOREF;
    luaL_getmetatable(L, kContextMeta);
    lua_setmetatable(L, -2);
    return box;
}

// Pushes the context object of an aggregate group, making and registering it
// on the group's first call.
ContextBox* pushGroupContext(lua_State* L, void* groupMemory) {
    // The address of the group's memory is the registry key, so each step of a group finds the
    // same box and the data stored in it.
    lua_pushlightuserdata(L, groupMemory);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isuserdata(L, -1)) {
        return static_cast<ContextBox*>(lua_touserdata(L, -1));
    }
    lua_pop(L, 1);
    ContextBox* box = pushNewContext(L);
    lua_pushlightuserdata(L, groupMemory);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return box;
}

// Must run once a group is finished: SQLite frees the group memory, and a later group given the
// same address would otherwise pick up the old box.
void forgetGroupContext(lua_State* L, void* groupMemory) {
    lua_pushlightuserdata(L, groupMemory);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Turns the error value of a failed script call on top into the SQL error.
void resultFromError(lua_State* L, sqlite3_context* ctx) {
    size_t length = 0;
    const char* message = lua_tolstring(L, -1, &length);
    // An error value that is neither a string nor a number, such as a table, yields null here; the
    // SQL call fails all the same.
    if (message) {
        sqlite3_result_error(ctx, message, static_cast<int>(length));
    } else {
        sqlite3_result_error(ctx, "", 0);
    }
}

// Scalar function call and aggregate step: f(context, arguments...).
void callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    FunctionRecord* record = static_cast<FunctionRecord*>(sqlite3_user_data(ctx));
    lua_State* L = record->db->L;
    int top = lua_gettop(L);
    if (!lua_checkstack(L, argc + 3)) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, record->functionRef);
    ContextBox* box;
    if (record->aggregate) {
        // One byte is enough, as only the address matters: SQLite returns the same block for every
        // call of a group, and null when memory runs out.
        void* groupMemory = sqlite3_aggregate_context(ctx, 1);
        if (!groupMemory) {
            lua_settop(L, top);
            sqlite3_result_error_nomem(ctx);
            return;
        }
        box = pushGroupContext(L, groupMemory);
    } else {
        box = pushNewContext(L);
    }
    for (int i = 0; i < argc; ++i) {
        pushSqlValue(L, argv[i]);
    }
    // Set just before the script runs and cleared right after it, so the context methods work only
    // during this call.
    box->ctx = ctx;
    if (lua_pcall(L, argc + 1, 0, 0) != 0) {
        resultFromError(L, ctx);
    }
    box->ctx = nullptr;
    // A scalar call has a box of its own, finished here. An aggregate keeps its reference, since
    // the next step or callFinal still needs the data.
    if (!record->aggregate) {
        luaL_unref(L, LUA_REGISTRYINDEX, box->aggregateDataRef);
        box->aggregateDataRef = LUA_NOREF;
    }
    lua_settop(L, top);
}

// Aggregate final: final(context) once per group, also for an empty group.
void callFinal(sqlite3_context* ctx) {
    FunctionRecord* record = static_cast<FunctionRecord*>(sqlite3_user_data(ctx));
    lua_State* L = record->db->L;
    // If no step ran for the group, this allocates the memory now and pushGroupContext makes a
    // fresh box, so the script reads nil as its aggregate data.
    void* groupMemory = sqlite3_aggregate_context(ctx, 1);
    int top = lua_gettop(L);
    if (!groupMemory || !lua_checkstack(L, 3)) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, record->finalRef);
    ContextBox* box = pushGroupContext(L, groupMemory);
    box->ctx = ctx;
    if (lua_pcall(L, 1, 0, 0) != 0) {
        resultFromError(L, ctx);
    }
    box->ctx = nullptr;
    // The group's data is released only after the final function has had its chance to read it.
    luaL_unref(L, LUA_REGISTRYINDEX, box->aggregateDataRef);
    box->aggregateDataRef = LUA_NOREF;
    forgetGroupContext(L, groupMemory);
    lua_settop(L, top);
}

// Arguments are db, name, argument count, function, data for a scalar, and db, name, argument
// count, step, final, data for an aggregate. A count of -1 lets SQL pass any number of arguments.
// Pushes true, or false when SQLite refuses the registration.
int registerFunction(lua_State* L, bool aggregate) {
    DatabaseBox* db = checkDatabase(L, 1);
    const char* name = luaL_checkstring(L, 2);
    int argumentCount = luaL_checkint(L, 3);
    luaL_checktype(L, 4, LUA_TFUNCTION);
    if (aggregate) {
        luaL_checktype(L, 5, LUA_TFUNCTION);
    }
    FunctionRecord* record = new (std::nothrow) FunctionRecord;
    if (!record) {
        return luaL_error(L, "out of memory");
    }
    int rc;
    {
        SqliteCall call(L, db);
        // SQLite just stores the record's address here and calls nothing through it, so the fields
        // can be filled in after success. No destructor is passed, so freeing the record stays our
        // job.
        rc = sqlite3_create_function(db->handle, name, argumentCount, SQLITE_UTF8, record,
                                     aggregate ? nullptr : callFunction, aggregate ? callFunction : nullptr,
                                     aggregate ? callFinal : nullptr);
    }
    if (rc != SQLITE_OK) {
        // The record is not on the list yet and SQLite did not take it, so this is its only owner.
        delete record;
        lua_pushboolean(L, 0);
        return 1;
    }
    int dataIndex = aggregate ? 6 : 5;
    // Gives the data argument a slot even when it was left out; luaL_ref turns that nil into
    // LUA_REFNIL, which reads back as nil.
    lua_settop(L, dataIndex);
    record->db = db;
    record->aggregate = aggregate;
    // Registering the same name again adds another record; the earlier one stays on the list until
    // the database closes.
    record->next = db->functions;
    db->functions = record;
    lua_pushvalue(L, 4);
    record->functionRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, dataIndex);
    record->dataRef = luaL_ref(L, LUA_REGISTRYINDEX);
    if (aggregate) {
        lua_pushvalue(L, 5);
        record->finalRef = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        record->finalRef = LUA_NOREF;
    }
    lua_pushboolean(L, 1);
    return 1;
}

int db_create_function(lua_State* L) { return registerFunction(L, false); }
int db_create_aggregate(lua_State* L) { return registerFunction(L, true); }

// ---- Function context methods ----

ContextBox* checkContext(lua_State* L) {
    ContextBox* box = static_cast<ContextBox*>(luaL_checkudata(L, 1, kContextMeta));
    // True once the script function has returned, for a context that the script kept.
    if (!box->ctx) {
        luaL_argerror(L, 1, "invalid sqlite context");
    }
    return box;
}

// Tells the two kinds apart by the record behind the running call; the count and data methods make
// sense only for a group.
ContextBox* checkAggregateContext(lua_State* L) {
    ContextBox* box = checkContext(L);
    FunctionRecord* record = static_cast<FunctionRecord*>(sqlite3_user_data(box->ctx));
    if (!record->aggregate) {
        luaL_error(L, "attempt to call aggregate method from scalar function");
    }
    return box;
}

int ctx_user_data(lua_State* L) {
    ContextBox* box = checkContext(L);
    FunctionRecord* record = static_cast<FunctionRecord*>(sqlite3_user_data(box->ctx));
    lua_rawgeti(L, LUA_REGISTRYINDEX, record->dataRef);
    return 1;
}

int ctx_get_aggregate_data(lua_State* L) {
    ContextBox* box = checkAggregateContext(L);
    // Before the first set the reference is LUA_NOREF, under which the registry holds nothing, so
    // the script gets nil.
    lua_rawgeti(L, LUA_REGISTRYINDEX, box->aggregateDataRef);
    return 1;
}

int ctx_set_aggregate_data(lua_State* L) {
    ContextBox* box = checkAggregateContext(L);
    // Leaves the new value, or nil, on top, where luaL_ref takes it. The old reference is dropped
    // first, so a group holds at most one.
    lua_settop(L, 2);
    luaL_unref(L, LUA_REGISTRYINDEX, box->aggregateDataRef);
    box->aggregateDataRef = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

int ctx_aggregate_count(lua_State* L) {
    ContextBox* box = checkAggregateContext(L);
    lua_pushinteger(L, sqlite3_aggregate_count(box->ctx));
    return 1;
}

// Picks the SQL type from the Lua type without conversion: the string "12" stays text, and the
// number 12 becomes the float 12.0. Use result_int for an SQL integer.
int ctx_result(lua_State* L) {
    ContextBox* box = checkContext(L);
    switch (lua_type(L, 2)) {
        case LUA_TNUMBER:
            sqlite3_result_double(box->ctx, lua_tonumber(L, 2));
            break;
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, 2, &length);
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, as Lua may collect the string
            // after this call.
            sqlite3_result_text64(box->ctx, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case LUA_TNONE:
        case LUA_TNIL:
            sqlite3_result_null(box->ctx);
            break;
        default:
            // Booleans, tables and the like raise a Lua error; if the script does not catch it,
            // resultFromError turns it into an SQL error.
            return luaL_error(L, "invalid result type %s", luaL_typename(L, 2));
    }
    return 0;
}

int ctx_result_null(lua_State* L) {
    sqlite3_result_null(checkContext(L)->ctx);
    return 0;
}

int ctx_result_number(lua_State* L) {
    ContextBox* box = checkContext(L);
    sqlite3_result_double(box->ctx, luaL_checknumber(L, 2));
    return 0;
}

int ctx_result_int(lua_State* L) {
    ContextBox* box = checkContext(L);
    sqlite3_result_int(box->ctx, luaL_checkint(L, 2));
    return 0;
}

int ctx_result_text(lua_State* L) {
    ContextBox* box = checkContext(L);
    size_t length = 0;
    const char* text = luaL_checklstring(L, 2, &length);
    sqlite3_result_text64(box->ctx, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
    return 0;
}

int ctx_result_blob(lua_State* L) {
    ContextBox* box = checkContext(L);
    size_t length = 0;
    const char* bytes = luaL_checklstring(L, 2, &length);
    // The explicit length keeps zero bytes inside the Lua string.
    sqlite3_result_blob64(box->ctx, bytes, length, SQLITE_TRANSIENT);
    return 0;
}

// Marks the SQL call as failed but returns normally, so the script function runs on after it.
int ctx_result_error(lua_State* L) {
    ContextBox* box = checkContext(L);
    size_t length = 0;
    const char* message = luaL_checklstring(L, 2, &length);
    sqlite3_result_error(box->ctx, message, static_cast<int>(length));
    return 0;
}

int ctx_tostring(lua_State* L) {
    // Skips checkContext on purpose, so that a context kept after its call can still be printed.
    ContextBox* box = static_cast<ContextBox*>(luaL_checkudata(L, 1, kContextMeta));
    if (box->ctx) {
        lua_pushfstring(L, "sqlite function context (%p)", static_cast<void*>(box->ctx));
    } else {
        lua_pushliteral(L, "sqlite function context (closed)");
    }
    return 1;
}

const luaL_Reg kDatabaseMethods[] = {
    {"create_function", db_create_function},
    {"create_aggregate", db_create_aggregate},
    {nullptr, nullptr},
};

const luaL_Reg kContextMethods[] = {
    {"user_data", ctx_user_data},
    {"get_aggregate_data", ctx_get_aggregate_data},
    {"set_aggregate_data", ctx_set_aggregate_data},
    {"aggregate_count", ctx_aggregate_count},
    {"result", ctx_result},
    {"result_null", ctx_result_null},
    {"result_number", ctx_result_number},
    {"result_double", ctx_result_number},
    {"result_int", ctx_result_int},
    {"result_text", ctx_result_text},
    {"result_blob", ctx_result_blob},
    {"result_error", ctx_result_error},
    {"__tostring", ctx_tostring},
    {nullptr, nullptr},
};

} // namespace

void addFunctionMethods(lua_State* L) { luaL_register(L, nullptr, kDatabaseMethods); }

void addContextMethods(lua_State* L) { luaL_register(L, nullptr, kContextMethods); }

// Call only after sqlite3_close has succeeded, as closeDatabase does; until then SQLite may still
// call through these records.
void freeFunctionRecords(lua_State* L, DatabaseBox* db) {
    FunctionRecord* record = db->functions;
    db->functions = nullptr;
    while (record) {
        FunctionRecord* next = record->next;
        luaL_unref(L, LUA_REGISTRYINDEX, record->functionRef);
        // For a scalar this is LUA_NOREF, and luaL_unref ignores negative references.
        luaL_unref(L, LUA_REGISTRYINDEX, record->finalRef);
        luaL_unref(L, LUA_REGISTRYINDEX, record->dataRef);
        delete record;
        record = next;
    }
}

} // namespace lsqlite3
