#pragma once
// The network unit's class registrars, which its opener runs into the globals.

#include <lua.hpp>

int lua_engine_network_registerClass_WebSocket(lua_State* L);
int lua_engine_network_registerClass_XMLHttpRequest(lua_State* L);
