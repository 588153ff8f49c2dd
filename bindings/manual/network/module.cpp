// The network opener: the WebSocket and XMLHttpRequest classes, into the
// globals when "_G" is a table. LuaSocket's preloads belong to the extras.

#include "bindings/ModuleRegistrars.h"
#include "bindings/manual/network/module.h"

int lua_engine_network_openModule(lua_State* L) {
    lua_getglobal(L, "_G");
    if (lua_istable(L, -1)) {
        lua_engine_network_registerClass_WebSocket(L);
        lua_engine_network_registerClass_XMLHttpRequest(L);
    }
    lua_pop(L, 1);
    return 1;
}
