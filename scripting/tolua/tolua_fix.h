#pragma once
// Reference maps between engine objects / script functions and the Lua state:
// engine objects are pushed as one rooted box per object (emptied when the
// object dies); script functions are held by native code as integer handler ids.

#include "scripting/tolua/tolua.h"

// Creates the pointer, type and function maps in the registry.
void toluafix_open(lua_State* L);

// Pushes an engine object under its most derived registered script class
// (type when its run-time class is not registered). id is the object's id,
// scriptIdSlot the address of its script-id field. 0 when a box was pushed,
// -1 when nil was pushed (null object or null slot).
int toluafix_pushusertype_ccobject(lua_State* L, int id, int* scriptIdSlot, void* object, const char* type);

// Registers the function at lo under a new handler id (1, 2, 3 ... never
// reused) and returns it; 0 when the value is not a function.
int toluafix_ref_function(lua_State* L, int lo, int def = 0);
// Pushes the function of handlerId, or nil.
void toluafix_get_function_by_refid(lua_State* L, int handlerId);
// Pushes the table of handler functions by id (for a caller that keeps a ref).
void toluafix_push_function_map(lua_State* L);
// Forgets the function of handlerId.
void toluafix_remove_function_by_refid(lua_State* L, int handlerId);
// Forgets a destroyed engine object and empties its box. Returns 0.
int toluafix_remove_ccobject_by_refid(lua_State* L, int scriptId);
// Argument test: 1 when slot lo is present and holds a function.
int toluafix_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
