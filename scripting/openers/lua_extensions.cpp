/*
 * Makes native and embedded Lua modules available to scripts in two ways. Extension and socket
 * modules are mostly put in package.preload, where they cost nothing until a script first requires
 * them, while engine classes are registered at once, with "_G" on top of the stack. The openers
 * share no state beyond the Lua state itself, and the package library must already be open, since
 * the preload helpers index its table.
 */
#include "scripting/openers/lua_extensions.h"

#include "scripting/LuaEngine.h"
#include "scripting/ModuleRegistrars.h"
#include "scripting/openers/lua_pb.h"
#include "scripting/openers/luasocket_scripts.h"
#include "scripting/tolua/tolua.h"

#include "extras/lsqlite3/lsqlite3.h"
#include "extras/pack/pack.h"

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
    // Pops the opener, which leaves just package and preload for the final pop.
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

// Pushes "_G"; true when it is a table. The caller pops it.
bool pushGlobalTable(lua_State* L) {
    lua_getglobal(L, "_G");
    return lua_istable(L, -1);
}

} // namespace

// Compiles each embedded text without running it; the resulting chunk becomes the module's loader,
// and its body runs on the first require. The module name doubles as the chunk name that Lua shows
// in error messages.
void preload_luasocket_scripts(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (std::size_t i = 0; i < g_luasocketScriptCount; ++i) {
        const EmbeddedLuaScript& script = g_luasocketScripts[i];
        // The texts are fixed and compile; a failure would leave a message,
        // which is dropped rather than stored as a module.
        if (luaL_loadbuffer(L, reinterpret_cast<const char*>(script.source), script.size, script.moduleName) == 0)
            lua_setfield(L, -2, script.moduleName);
        else
            lua_pop(L, 1);
    }
    lua_pop(L, 2);
}

// The order is free here: storing a loader runs nothing, so the Lua modules may need the two C
// cores regardless of which was stored first.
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
    // Unlike the entries above, this one is opened right away; the pop drops the value it leaves.
    luaopen_pb(L);
    lua_pop(L, 1);
}

int lua_engine_simpleaudio_openModule(lua_State* L) {
    if (pushGlobalTable(L))
        lua_engine_simpleaudio_registerAll(L);
    lua_pop(L, 1);
    return 1;
}

int lua_engine_network_openModule(lua_State* L) {
    if (pushGlobalTable(L)) {
        preload_luasocket_modules(L);
        lua_engine_network_registerClass_WebSocket(L);
        // Comes after the class registration because it extends that class.
        lua_engine_network_extendClass_WebSocket(L);
        lua_engine_network_registerClass_XMLHttpRequest(L);
    }
    lua_pop(L, 1);
    return 1;
}

// Takes no state argument and fetches the engine's own, so the script engine must have been set up
// before.
int lua_engine_addons_openModule() {
    lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
    // Runs before the "_G" check, so the preload entries are made even when the native classes are
    // skipped.
    preload_lua_extensions(L);
    if (pushGlobalTable(L)) {
        lua_engine_nodeext_registerAll(L);
        lua_engine_extra_registerAll(L);
        lua_engine_extension_filter_registerAll(L);
        tolua_open(L);
        tolua_module(L, "cc", 0);
        // Classes registered between begin and end land in the "cc" module table; the pair must
        // stay balanced, or later registrations would find the wrong table on top.
        tolua_beginmodule(L, "cc");
        lua_engine_extension_nanovg_registerClass_NVGNode(L);
        lua_engine_extension_nanovg_registerClass_NVGDrawNode(L);
        tolua_endmodule(L);
        lua_engine_extension_nanovg_extendClass_NVGDrawNode(L);
        lua_engine_extra_registerClass_HelperFunc(L);
    }
    lua_pop(L, 1);
    return 1;
}
