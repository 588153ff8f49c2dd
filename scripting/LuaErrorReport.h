#pragma once

#include <lua.hpp>

// What the host shows of a script error when the game defines no error handler
// of its own: one "[LUA ERROR]" log entry with the message and a traceback.

// Message handler for lua_pcall: the error as text, followed by the traceback
// of the failing state when the debug library is there.
int lua_describe_error(lua_State* L);
// Writes the value at index to the engine log as one "[LUA ERROR]" entry.
// Stack: unchanged.
void lua_report_error(lua_State* L, int index);
