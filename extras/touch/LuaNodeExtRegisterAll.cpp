/*
 * Puts the ZIP chunk loader into the cc table, then hands the same Lua state to the Node extension
 * registrar.
 */
#include "extras/touch/LuaNodeExt.h"
#include "scripting/LuaEngine.h"
#include "extras/ExtrasRegistrars.h"
#include "scripting/tolua/tolua.h"

namespace {

// cc.LuaLoadChunksFromZIP(path): the archive's chunks become package.preload loaders.
int loadChunksFromZIP(lua_State* L) { return LuaEngine::getInstance()->getLuaStack()->luaLoadChunksFromZIP(L); }

} // namespace

int lua_engine_nodeext_registerAll(lua_State* L) {
    // A null state registers nothing yet returns 0 like a full run, so the caller cannot tell them
    // apart.
    if (!L)
        return 0;
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_function(L, "LuaLoadChunksFromZIP", loadChunksFromZIP);
    tolua_endmodule(L);
    lua_engine_nodeext_extendClass_Node(L);
    return 0;
}
