// The index event of every class metatable, and the peer bookkeeping it reads.
//
// The event is a Lua function, not a native one: LuaJIT compiles a Lua
// metamethod into the trace of the calling script, so a method found three
// classes up costs a few table reads, where a native metamethod would cost a
// trace exit on every call. It reads peers from a weak-keyed side table kept
// in step with the box environments (which stay the peers' home), because a
// box environment is only reachable through a native call.
#include <string>

#include "scripting/tolua/tolua.h"
#include "scripting/tolua/tolua_internal.h"

namespace tolua_detail {

char kPeersFastKey;
char kIndexEventFastKey;

namespace {

// One step of the walk up the class chain: the raw member, else a getter.
// The steps are unrolled because LuaJIT does not compile an inner loop into
// the trace of the calling script; chains deeper than the unrolled steps
// finish in a loop.
std::string walkStep(const char* getterCall) {
    return std::string(R"lua(
        if mt == nil then return nil end
        value = rawget(mt, key)
        if value ~= nil then return value end
        getters = rawget(mt, ".get")
        if getters then
            local getter = rawget(getters, key)
            if type(getter) == "function" then return (getter()lua") +
           getterCall + R"lua()) end
        end
        mt = getmetatable(mt))lua";
}

std::string walk(const char* getterCall) {
    constexpr int unrolledSteps = 12;
    std::string code;
    for (int i = 0; i < unrolledSteps; ++i)
        code += walkStep(getterCall);
    code += "\n        while true do" + walkStep(getterCall) + "\n        end";
    return code;
}

// Member reads: on an object, its peer first, then the chain of class
// metatables (numeric keys only from the peer); on a class table, the chain,
// getters called without arguments. Raw reads only, apart from the peer's own.
// Metatables are read with debug.getmetatable when there is one: LuaJIT
// compiles it into a plain load, where getmetatable also looks up
// "__metatable" in every metatable it passes.
std::string indexEventSource() {
    return R"lua(
local peers = ...
local rawget, type = rawget, type
local getmetatable = debug and debug.getmetatable or getmetatable
return function(object, key)
    local kind = type(object)
    local mt, value, getters
    if kind == "userdata" then
        local peer = rawget(peers, object)
        if peer ~= nil then
            value = peer[key]
            if value ~= nil then return value end
        end
        if type(key) == "number" then return nil end
        mt = getmetatable(object))lua" +
           walk("object, key") + R"lua(
    elseif kind == "table" then
        mt = getmetatable(object))lua" +
           walk("") + R"lua(
    end
    return nil
end
)lua";
}

} // namespace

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
    const std::string source = indexEventSource();
    if (luaL_loadbuffer(L, source.data(), source.size(), "=tolua_class_index") != 0)
        lua_error(L); // a fault in the source above; cannot happen in a built program
    pushFast(L, &kPeersFastKey);
    lua_call(L, 1, 1);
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
