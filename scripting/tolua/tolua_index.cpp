// The index event of every class metatable, and the peer bookkeeping it reads.
//
// The event is a Lua function, not a native one: LuaJIT compiles a Lua
// metamethod into the trace of the calling script, so a method found three
// classes up costs a few table reads, where a native metamethod would cost a
// trace exit on every call. A box's environment is its peer (the registry
// standing for none) and the one place a peer lives; the event reads a
// weak-keyed mirror of the environments, because an environment is only
// reachable through a native call (debug.getfenv is one too). Every change
// of an environment goes through setPeer or the debug.setfenv put in place
// here, which keep the mirror in step.
#include "scripting/LuaRuntimeChunks.h"
#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

namespace tolua_detail {

char kPeersFastKey;
char kIndexEventFastKey;

void createIndexEvent(lua_State* L) {
    lua_pushlightuserdata(L, &kPeersFastKey);
    lua_newtable(L);
    lua_newtable(L);
    // Weak values too: Lua 5.1 has no ephemerons, so a weak-keyed entry whose
    // peer refers back to its box would keep the box alive forever. The box's
    // environment keeps its peer alive while the box lives.
    lua_pushliteral(L, "kv");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, &kIndexEventFastKey);
    if (lua_load_runtime_chunk(L, "=tolua_class_index") != 0)
        lua_error(L); // a fault in the source above; cannot happen in a built program
    pushFast(L, &kPeersFastKey);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_call(L, 2, 2);
    // debug.setfenv on a box sets its peer, through the mirror too.
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1) && lua_isfunction(L, -2)) {
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, "setfenv");
    }
    lua_pop(L, 2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void setPeer(lua_State* L, int box, int peer) {
    box = absIndex(L, box);
    peer = peer ? absIndex(L, peer) : 0;
    pushFast(L, &kPeersFastKey);
    lua_pushvalue(L, box);
    if (peer)
        lua_pushvalue(L, peer);
    else
        lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_pushvalue(L, peer ? peer : LUA_REGISTRYINDEX);
    lua_setfenv(L, box);
}

} // namespace tolua_detail

int tolua_class_index(lua_State* L) {
    lua_settop(L, 2);
    tolua_detail::pushFast(L, &tolua_detail::kIndexEventFastKey);
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}
