// Argument tests, conversions, plain pushes and the error reporter.
#include <cstring>

#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

using namespace tolua_detail;

namespace {

// Compares the stack height with the distance lo spans: with two values on the stack, 3 and -3 are
// both absent. An explicit nil counts as present.
bool isAbsent(lua_State* L, int lo) { return lua_gettop(L) < (lo < 0 ? -lo : lo); }

// Returns 0 so that a test can return this call directly. Only the type pointer is stored, so the
// string must outlive the reading of err.
int fail(tolua_Error* err, int lo, const char* type) {
    if (err) {
        err->index = lo;
        err->array = 0;
        err->type = type;
    }
    return 0;
}

} // namespace

// An explicit nil fails here, since its slot exists.
int tolua_isnoobj(lua_State* L, int lo, tolua_Error* err) { return isAbsent(L, lo) ? 1 : fail(err, lo, "[no object]"); }

int tolua_isboolean(lua_State* L, int lo, int def, tolua_Error* err) {
    if (def && isAbsent(L, lo))
        return 1;
    // lua_isnil is false for an absent slot, so without def a missing argument fails while a nil
    // passes.
    return (lua_isnil(L, lo) || lua_isboolean(L, lo)) ? 1 : fail(err, lo, "boolean");
}

int tolua_isnumber(lua_State* L, int lo, int def, tolua_Error* err) {
    if (def && isAbsent(L, lo))
        return 1;
    // Numeric strings such as "12" pass; nil does not, unlike in the boolean and string tests.
    return lua_isnumber(L, lo) ? 1 : fail(err, lo, "number");
}

int tolua_isstring(lua_State* L, int lo, int def, tolua_Error* err) {
    if (def && isAbsent(L, lo))
        return 1;
    return (lua_isnil(L, lo) || lua_isstring(L, lo)) ? 1 : fail(err, lo, "string");
}

int tolua_istable(lua_State* L, int lo, int def, tolua_Error* err) {
    if (def && isAbsent(L, lo))
        return 1;
    return lua_istable(L, lo) ? 1 : fail(err, lo, "table");
}

int tolua_isusertable(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    if (def && isAbsent(L, lo))
        return 1;
    // Works on a copy, so the argument slot keeps its class table.
    lua_pushvalue(L, lo);
    classTableToMetatable(L);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool match = false;
    if (lua_type(L, -1) == LUA_TSTRING) {
        const char* name = lua_tostring(L, -1);
        // Exact names only, base classes are not searched. Expecting "const A" also accepts "A",
        // but expecting "A" refuses "const A".
        match =
            std::strcmp(name, type) == 0 || (std::strncmp(type, "const ", 6) == 0 && std::strcmp(name, type + 6) == 0);
    }
    lua_pop(L, 1);
    return match ? 1 : fail(err, lo, type);
}

int tolua_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    if (def && isAbsent(L, lo))
        return 1;
    if (lua_isnil(L, lo) || usertype_has_type(L, lo, type))
        return 1;
    return fail(err, lo, type);
}

// Here 1 is the result that fills err, the reverse of the other tests.
int tolua_isvaluenil(lua_State* L, int lo, tolua_Error* err) {
    if (isAbsent(L, lo) || !lua_isnil(L, lo))
        return 0;
    fail(err, lo, "value");
    return 1;
}

// def covers only an absent slot: a nil or a non-numeric string gives 0.
lua_Number tolua_tonumber(lua_State* L, int lo, lua_Number def) { return isAbsent(L, lo) ? def : lua_tonumber(L, lo); }

const char* tolua_tostring(lua_State* L, int lo, const char* def) {
    return isAbsent(L, lo) ? def : lua_tostring(L, lo);
}

int tolua_toboolean(lua_State* L, int lo, int def) { return isAbsent(L, lo) ? def : lua_toboolean(L, lo); }

void* tolua_tousertype(lua_State* L, int lo, void* def) {
    if (isAbsent(L, lo))
        return def;
    replaceObjectTable(L, lo);
    // A present value that is no box gives null, not def.
    return isBox(L, lo) ? boxPointer(L, lo) : nullptr;
}

void* tolua_touserdata(lua_State* L, int lo, void* def) {
    if (!isAbsent(L, lo) && lua_islightuserdata(L, lo))
        return lua_touserdata(L, lo);
    return tolua_tousertype(L, lo, def);
}

lua_Number tolua_tofieldnumber(lua_State* L, int lo, int index, lua_Number def) {
    if (isAbsent(L, lo) || !lua_istable(L, lo))
        return def;
    // Must precede the push below, after which -1 would mean the key instead of the table.
    lo = absIndex(L, lo);
    lua_pushnumber(L, index);
    lua_gettable(L, lo);
    const lua_Number value = lua_isnil(L, -1) ? def : lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

void tolua_pushstring(lua_State* L, const char* value) {
    if (value)
        lua_pushstring(L, value);
    else
        lua_pushnil(L);
}

void tolua_error(lua_State* L, const char* msg, tolua_Error* err) {
    if (!msg)
        msg = "";
    if (msg[0] != '#') {
        // Passed as an argument, so a percent sign in msg is not read as a format.
        luaL_error(L, "%s", msg);
        return;
    }
    if (msg[1] != 'f')
        return;
    const char* text = msg + 2;
    if (!err) {
        luaL_error(L, "%s", text);
        return;
    }
    // The name stays on the stack, which keeps its text alive while the message is formatted.
    const char* provided = tolua_typename(L, err->index);
    luaL_error(L, "%s\n     argument #%d is '%s'; '%s' expected.\n", text, err->index, provided,
               err->type ? err->type : "?");
}
