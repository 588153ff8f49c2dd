#pragma once
// The older argument scheme of the deprecated script names: tests by type
// that fill tolua's error record, and messages naming the script function
// ("#ferror in function 'addObject'.", "invalid 'self' in function 'addObject'").

#include <lua.hpp>

#include "scripting/tolua/tolua.h"

// Raises "error in function '<name>'." expanded with the failed argument of err.
int deprecated_argument_error(lua_State* L, const char* name, tolua_Error* err);
// Raises "invalid 'self' in function '<name>'" (nil or destroyed object).
int deprecated_self_error(lua_State* L, const char* name);
// Raises "<what> in function '<name>'" for a value the engine cannot take.
int deprecated_refuse(lua_State* L, const char* name, const char* what);

// Registrars of the deprecated classes; each leaves the stack as it found it
// (the globals table on top).
void deprecated_register_values(lua_State* L);
void deprecated_register_array(lua_State* L);
void deprecated_register_string(lua_State* L);
void deprecated_register_matrix_globals(lua_State* L);
// The generated label classes of module cc (cc.LabelBMFont, cc.LabelTTF).
int lua_engine_deprecated_labels_registerAll(lua_State* L);
