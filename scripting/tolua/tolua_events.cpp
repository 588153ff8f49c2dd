// Class events: member assignment along the chain of class metatables,
// class-table calls and the (unused) operators. Member reads: tolua_index.cpp.
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

using namespace tolua_detail;

namespace {

// Moves from the metatable at slot mt to its parent; false at the end of the chain.
bool nextInChain(lua_State* L, int mt) {
    if (!lua_getmetatable(L, mt))
        return false;
    lua_replace(L, mt);
    return true;
}

// Pushes the native function stored under the key at keySlot in the table
// field of the metatable at mt, or nothing (returns false).
bool pushAccessor(lua_State* L, int mt, const char* field, int keySlot) {
    rawGetField(L, mt, field);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, keySlot);
        lua_rawget(L, -2);
        if (lua_iscfunction(L, -1)) {
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return false;
}

void newindexBox(lua_State* L) {
    if (lua_type(L, 2) != LUA_TNUMBER && lua_getmetatable(L, 1)) {
        const int mt = lua_gettop(L);
        do {
            if (pushAccessor(L, mt, kSet, 2)) {
                lua_pushvalue(L, 1);
                lua_pushvalue(L, 3);
                lua_call(L, 2, 0);
                return;
            }
        } while (nextInChain(L, mt));
        lua_settop(L, 3);
    }
    lua_getfenv(L, 1);
    if (!lua_istable(L, -1) || lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
        lua_pop(L, 1);
        lua_newtable(L);
        setPeer(L, 1, -1);
    }
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_settable(L, -3);
}

// Keeps the first value that a script assignment replaces, so that
// tolua.getcfunction can still reach the bound function.
void backUpMember(lua_State* L, int keySlot) {
    if (!lua_getmetatable(L, 1))
        return;
    const int mt = lua_gettop(L);
    do {
        rawGetField(L, mt, kBackup);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, keySlot);
            lua_rawget(L, -2);
            const bool backedUp = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (backedUp)
                break;
        }
        lua_pushvalue(L, keySlot);
        lua_rawget(L, mt);
        if (!lua_isnil(L, -1)) {
            if (!lua_istable(L, -2)) {
                lua_newtable(L);
                lua_replace(L, -3);
                lua_pushvalue(L, -2);
                rawSetField(L, mt, kBackup);
            }
            lua_pushvalue(L, keySlot);
            lua_insert(L, -2);
            lua_rawset(L, -3);
            break;
        }
        lua_pop(L, 2);
    } while (nextInChain(L, mt));
    lua_settop(L, mt - 1);
}

void newindexClassTable(lua_State* L) {
    if (!lua_getmetatable(L, 1))
        return;
    const int mt = lua_gettop(L);
    if (pushAccessor(L, mt, kSet, 2)) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return;
    }
    backUpMember(L, 2);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, mt);
}

// Finds field along the chain of the first operand and calls it with both operands.
bool callOperator(lua_State* L, const char* field) {
    if (!lua_isuserdata(L, 1) || !lua_getmetatable(L, 1))
        return false;
    const int mt = lua_gettop(L);
    do {
        rawGetField(L, mt, field);
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 2);
            lua_call(L, 2, 1);
            return true;
        }
        lua_pop(L, 1);
    } while (nextInChain(L, mt));
    return false;
}

int arithmetic(lua_State* L, const char* field) {
    if (!callOperator(L, field))
        return luaL_error(L, "Attempt to perform operation on an invalid operand");
    return 1;
}

} // namespace

int tolua_class_newindex(lua_State* L) {
    lua_settop(L, 3);
    switch (lua_type(L, 1)) {
        case LUA_TUSERDATA:
            newindexBox(L);
            break;
        case LUA_TTABLE:
            newindexClassTable(L);
            break;
        default:
            break;
    }
    return 0;
}

int tolua_class_call(lua_State* L) {
    if (lua_istable(L, 1) && lua_getmetatable(L, 1)) {
        lua_replace(L, 1);
        rawGetField(L, 1, kCall);
        if (lua_isfunction(L, -1)) {
            lua_insert(L, 1);
            lua_call(L, lua_gettop(L) - 1, 1);
            return 1;
        }
    }
    return luaL_error(L, "Attempt to call a non-callable object.");
}

int tolua_class_add(lua_State* L) { return arithmetic(L, ".add"); }
int tolua_class_sub(lua_State* L) { return arithmetic(L, ".sub"); }
int tolua_class_mul(lua_State* L) { return arithmetic(L, ".mul"); }
int tolua_class_div(lua_State* L) { return arithmetic(L, ".div"); }
int tolua_class_lt(lua_State* L) { return arithmetic(L, ".lt"); }
int tolua_class_le(lua_State* L) { return arithmetic(L, ".le"); }

int tolua_class_eq(lua_State* L) {
    if (callOperator(L, ".eq"))
        return 1;
    lua_pushboolean(L, 0);
    return 1;
}
