#pragma once
// The extension classes of module cc: their opener.

#include <lua.hpp>

int lua_engine_extension_openModule(lua_State* L);
