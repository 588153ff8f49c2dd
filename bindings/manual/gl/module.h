#pragma once
// The parts of the gl module registrar kept in their own files.

#include <lua.hpp>

// Class cc.GLNode, into the open module cc.
void gl_register_GLNode_class(lua_State* L);
// The table cc.DrawPrimitives, into the open module cc.
void gl_register_DrawPrimitives_table(lua_State* L);
// The array, table and text wrappers, into the open gl module.
void gl_register_array_functions(lua_State* L);
