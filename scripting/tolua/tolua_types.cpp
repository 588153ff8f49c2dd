// Type tests on the class structure and type names for messages.
#include <cstring>

#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

using namespace tolua_detail;

// Swaps a table made by scriptInherit for the userdata it holds, in the same stack slot. A table
// without such a userdata, or a value that is no table, is left as it is.
void tolua_detail::replaceObjectTable(lua_State* L, int lo) {
    if (!lua_istable(L, lo))
        return;
    // Made absolute because the pushes below would shift a relative index.
    lo = absIndex(L, lo);
    lua_getfield(L, lo, kInstance);
    if (lua_isuserdata(L, -1))
        lua_replace(L, lo);
    else
        lua_pop(L, 1);
}

// Tests the object's own class name first, then the names of its base classes. The slot at lo may
// change: a table holding an instance is replaced by that instance and stays replaced after the
// call.
int usertype_has_type(lua_State* L, int lo, const char* type) {
    lo = absIndex(L, lo);
    replaceObjectTable(L, lo);
    if (lua_type(L, lo) != LUA_TUSERDATA || !lua_getmetatable(L, lo))
        return 0;
    const int mt = lua_gettop(L);
    lua_pushvalue(L, mt);
    lua_rawget(L, LUA_REGISTRYINDEX); // the metatable's type name
    const char* name = lua_tostring(L, -1);
    int result = name && std::strcmp(name, type) == 0;
    if (!result) {
        // The super table maps a metatable to a set of type names. If B derives from A, asking a B
        // object for "A" fails the name comparison, then finds "A" in the set stored for B's
        // metatable and gives 1.
        pushFast(L, &kSuperFastKey);
        lua_pushvalue(L, mt);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, type);
            result = lua_toboolean(L, -1);
        }
    }
    lua_settop(L, mt - 1);
    return result;
}

// Tells whether class mt_a is mt_b or derives from it, both given as metatables. A super_index of
// 0 selects the shared super table; otherwise the caller's own table at that index is used.
int tolua_fast_isa(lua_State* L, int mt_a, int mt_b, int super_index) {
    mt_a = absIndex(L, mt_a);
    mt_b = absIndex(L, mt_b);
    if (lua_rawequal(L, mt_a, mt_b))
        return 1;
    const int top = lua_gettop(L);
    if (super_index)
        lua_pushvalue(L, super_index);
    else
        pushFast(L, &kSuperFastKey);
    int result = 0;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, mt_a);
        lua_rawget(L, -2); // super set of mt_a
        lua_pushvalue(L, mt_b);
        lua_rawget(L, LUA_REGISTRYINDEX); // type name of mt_b
        // mt_b must have a registered name, since the super set is keyed by name. lua_rawget then
        // replaces that name with its entry in the set.
        if (lua_istable(L, -2) && lua_type(L, -1) == LUA_TSTRING) {
            lua_rawget(L, -2);
            result = lua_toboolean(L, -1);
        }
    }
    lua_settop(L, top);
    return result;
}

// Pushes exactly one string on every path and returns a pointer into it, so the pointer is good
// only while that string stays on the stack. scriptType relies on the push for its result.
const char* tolua_typename(lua_State* L, int lo) {
    // A negative index is checked by its distance from the top: -3 with two values on the stack
    // gives "[no object]".
    if (lo == 0 || lua_gettop(L) < (lo < 0 ? -lo : lo)) {
        lua_pushliteral(L, "[no object]");
        return lua_tostring(L, -1);
    }
    lo = absIndex(L, lo);
    const int type = lua_type(L, lo);
    if (type == LUA_TUSERDATA && lua_getmetatable(L, lo)) {
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_type(L, -1) != LUA_TSTRING) {
            lua_pop(L, 1);
            lua_pushliteral(L, "[undefined]");
        }
    } else if (type == LUA_TTABLE) {
        lua_pushvalue(L, lo);
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (lua_type(L, -1) == LUA_TSTRING) {
            lua_pushliteral(L, "class ");
            // Puts the prefix below the name, because lua_concat joins from the bottom up: "class
            // " and "Foo" give "class Foo".
            lua_insert(L, -2);
            lua_concat(L, 2);
        } else {
            lua_pop(L, 1);
            lua_pushliteral(L, "table");
        }
    } else {
        lua_pushstring(L, lua_typename(L, type));
    }
    return lua_tostring(L, -1);
}
