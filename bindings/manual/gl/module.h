#pragma once
// The parts of the gl module registrar kept in their own files.

#include <lua.hpp>

// Class cc.GLNode (create, setShaderProgram) and the table
// cc.DrawPrimitives, inside module cc of the table on top of the stack.
void gl_register_GLNode_class(lua_State* L);
// The array, table and text wrappers, into the open gl module.
void gl_register_array_functions(lua_State* L);
