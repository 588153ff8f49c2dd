#pragma once

#include <lua.hpp>
#include <string>

// The text print and release_print make of their arguments: one piece per
// argument, joined by tabs.
std::string lua_print_text(lua_State* L);
// Script-side print: builds the text and writes nothing.
int lua_print(lua_State* L);
// Script-side release_print: writes "[LUA-print] <text>" to the engine log.
int lua_release_print(lua_State* L);
