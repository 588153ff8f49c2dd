#pragma once

#include <lua.hpp>

// What the host shows of a script error when the game defines no error handler
// of its own: one "[LUA ERROR]" log entry with the message and a traceback.

// Writes the value at index to the engine log as one "[LUA ERROR]" entry.
// Stack: unchanged.
void lua_report_error(lua_State* L, int index);

// Pushes the message handler the host passes to lua_pcall for the scripts'
// error handler, the global named globalName. It looks the global up only
// when an error happens (raw, then through the globals' metatable) and
// tail-calls it, so the game's handler sees the same stack and traceback as
// when passed to lua_pcall itself and a call that succeeds pays nothing for
// the look-up. When the global is no function, the host writes the error to
// the log at once, with the traceback when the debug library is there, and the
// call fails with that text.
void lua_push_error_handler_caller(lua_State* L, const char* globalName);
