// The global script table `tolua`: casts, class tests, ownership and peers.
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

using namespace tolua_detail;

namespace {

// Raises msg as the error value itself (no position prefix).
int raise(lua_State* L, const char* msg) {
    lua_pushstring(L, msg);
    // lua_error jumps out and never returns, so the int result only lets callers write `return
    // raise(...)`.
    return lua_error(L);
}

int scriptType(lua_State* L) {
    // The last argument is the one named. With no arguments index 1 is past the top of the stack,
    // which tolua_typename answers with "[no object]".
    tolua_typename(L, lua_gettop(L) > 0 ? lua_gettop(L) : 1);
    return 1;
}

int scriptTakeOwnership(lua_State* L) {
    int taken = 0;
    if (lua_isuserdata(L, 1) && lua_getmetatable(L, 1)) {
        // Only the presence of a metatable matters here. It is popped again so that the object is
        // back on top and nothing extra is left for the calls below.
        lua_pop(L, 1);
        // Let a dead box of the same pointer run its collector first.
        lua_gc(L, LUA_GCCOLLECT, 0);
        taken = tolua_register_gc(L, 1);
    }
    lua_pushboolean(L, taken);
    return 1;
}

// The kGc registry table maps a C++ pointer, as light userdata, to a metatable. Ownership is given
// up by erasing that entry, and the script gets true only if an entry was erased.
int scriptReleaseOwnership(lua_State* L) {
    bool released = false;
    if (isBox(L, 1)) {
        void* pointer = boxPointer(L, 1);
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_getfield(L, LUA_REGISTRYINDEX, kGc);
        const int gc = lua_gettop(L);
        lua_pushlightuserdata(L, pointer);
        lua_rawget(L, gc);
        // Stack from here: the kGc table at gc, the stored entry at -2, the box's own metatable at
        // -1. The entry is erased only when the two are the same table, so a pointer that is not
        // registered, or is registered under another class, stays as it is and gives false.
        if (lua_getmetatable(L, 1) && lua_rawequal(L, -1, -2)) {
            lua_pushlightuserdata(L, pointer);
            lua_pushnil(L);
            lua_rawset(L, gc);
            released = true;
        }
        lua_settop(L, gc - 1);
    }
    lua_pushboolean(L, released);
    return 1;
}

int scriptCast(lua_State* L) {
    void* pointer = lua_islightuserdata(L, 1) ? tolua_touserdata(L, 1, nullptr) : tolua_tousertype(L, 1, nullptr);
    const char* type = tolua_tostring(L, 2, nullptr);
    // If either the pointer or the type name is null, the script gets nil instead of an object.
    if (pointer && type)
        tolua_pushusertype(L, pointer, type);
    else
        lua_pushnil(L);
    return 1;
}

// Looks at the last argument. The answer starts as true, so no argument, or a value that passes
// neither test below such as nil or a number, counts as null.
int scriptIsNull(lua_State* L) {
    const int last = lua_gettop(L);
    bool isNull = true;
    if (last > 0) {
        if (isBox(L, last))
            isNull = boxPointer(L, last) == nullptr;
        else if (lua_isuserdata(L, last))
            isNull = lua_touserdata(L, last) == nullptr;
    }
    lua_pushboolean(L, isNull);
    return 1;
}

// Called as inherit(table, object). The object is stored in the table under kInstance, where
// replaceObjectTable later finds it and uses it in place of the table.
int scriptInherit(lua_State* L) {
    const int last = lua_gettop(L);
    luaL_checktype(L, last - 1, LUA_TTABLE);
    lua_pushstring(L, kInstance);
    lua_pushvalue(L, last);
    lua_rawset(L, last - 1);
    return 0;
}

int scriptSetPeer(lua_State* L) {
    // Taken before any push, so last and last - 1 stay valid as absolute indices.
    const int last = lua_gettop(L);
    // lua_type tells full userdata from light userdata, which lua_isuserdata would not. Light
    // userdata is refused because it has no environment table of its own.
    if (last < 2 || lua_type(L, last - 1) != LUA_TUSERDATA)
        return raise(L, "Invalid argument #1 to setpeer: userdata expected.");
    if (lua_isnil(L, last))
        setPeer(L, last - 1, 0);
    else if (lua_istable(L, last))
        setPeer(L, last - 1, last);
    else
        return raise(L, "Invalid argument #2 to setpeer: table expected.");
    return 0;
}

// The peer is the userdata's environment table. An environment equal to the registry means that no
// peer was set, and nil is returned so that scripts never get hold of the registry. For a value
// that cannot have an environment lua_getfenv pushes nil itself.
int scriptGetPeer(lua_State* L) {
    const int last = lua_gettop(L);
    if (last == 0) {
        lua_pushnil(L);
        return 1;
    }
    lua_getfenv(L, last);
    if (lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return 1;
}

// Searches the kBackup table of the value's metatable, then of that metatable's own metatable, and
// so on up the chain. The first non-nil entry under the given name wins, so a derived class hides
// its base. Returns no value when the chain ends without a match.
int scriptGetCFunction(lua_State* L) {
    if (!lua_isstring(L, 2))
        return raise(L, "Invalid argument #2 to getcfunction: string expected.");
    if (!lua_getmetatable(L, 1))
        return raise(L, "Invalid argument #1 to getcfunction: class or object expected.");
    const int mt = lua_gettop(L);
    do {
        rawGetField(L, mt, kBackup);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (!lua_isnil(L, -1))
                return 1;
            lua_pop(L, 1);
        }
        // Drops the kBackup value, found or not, so the top is mt again and each round starts with
        // the same stack.
        lua_pop(L, 1);
        if (!lua_getmetatable(L, mt))
            break;
        // Moves the parent metatable into slot mt, so the stack does not grow with the depth of
        // the chain.
        lua_replace(L, mt);
    } while (true);
    return 0;
}

int scriptIsKindOf(lua_State* L) {
    const char* type = luaL_checkstring(L, 2);
    // A value without a metatable raises an error instead of answering false. The metatable itself
    // is not needed and is popped.
    if (!lua_getmetatable(L, 1))
        return raise(L, "Invalid argument #1 to iskindof: class or object expected.");
    lua_pop(L, 1);
    tolua_Error err;
    // The details in err are dropped; only the yes or no reaches the script.
    lua_pushboolean(L, tolua_isusertype(L, 1, type, 0, &err));
    return 1;
}

} // namespace

void tolua_detail::openScriptTable(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"type", scriptType},
        {"takeownership", scriptTakeOwnership},
        {"releaseownership", scriptReleaseOwnership},
        {"cast", scriptCast},
        {"isnull", scriptIsNull},
        {"inherit", scriptInherit},
        {"setpeer", scriptSetPeer},
        {"getpeer", scriptGetPeer},
        {"getcfunction", scriptGetCFunction},
        {"iskindof", scriptIsKindOf},
    };
    lua_newtable(L);
    for (const luaL_Reg& fn : functions) {
        // The push moves the table to -2, and lua_setfield pops the function again, so the table
        // is on top for each round and for lua_setglobal at the end.
        lua_pushcfunction(L, fn.func);
        lua_setfield(L, -2, fn.name);
    }
    lua_setglobal(L, "tolua");
}
