#include "extras/openers/lua_extensions.h"

#include "extras/lsqlite3/SqliteModule.h"
#include "extras/openers/lua_pb.h"
#include "extras/openers/luasocket_scripts.h"
#include "extras/pack/PackModule.h"

// Debian's Lua C modules, linked from their static archives.
extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_lfs(lua_State* L);
int luaopen_zlib(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace {

// Stores opener under name in package.preload. Leaves the stack as it was.
void preload(lua_State* L, const char* name, lua_CFunction opener) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, opener);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

} // namespace

namespace {

// The preload entry of an embedded script: compiles it when first required
// (most games never load most of them, and compiling every one made up a
// fifth of start-up), then runs it with require's arguments.
int loadEmbeddedScript(lua_State* L) {
    const auto* script = static_cast<const EmbeddedLuaScript*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int argumentCount = lua_gettop(L);
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(script->source), script->size, script->moduleName) != 0)
        return lua_error(L);
    lua_insert(L, 1);
    lua_call(L, argumentCount, LUA_MULTRET);
    return lua_gettop(L);
}

} // namespace

void preload_luasocket_scripts(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (std::size_t i = 0; i < g_luasocketScriptCount; ++i) {
        const EmbeddedLuaScript& script = g_luasocketScripts[i];
        lua_pushlightuserdata(L, const_cast<EmbeddedLuaScript*>(&script));
        lua_pushcclosure(L, loadEmbeddedScript, 1);
        lua_setfield(L, -2, script.moduleName);
    }
    lua_pop(L, 2);
}

void preload_luasocket_modules(lua_State* L) {
    preload(L, "socket.core", luaopen_socket_core);
    preload(L, "mime.core", luaopen_mime_core);
    preload_luasocket_scripts(L);
}

void preload_lua_extensions(lua_State* L) {
    preload(L, "cjson", luaopen_cjson);
    preload(L, "zlib", luaopen_zlib);
    preload(L, "pack", luaopen_pack);
    preload(L, "lfs", luaopen_lfs);
    preload(L, "lsqlite3", luaopen_lsqlite3);
    luaopen_pb(L);
    lua_pop(L, 1);
}
