#pragma once
// The class runtime of the Lua state: class metatables, class tables, object
// boxes with peers, ownership, argument tests and conversions, and the global
// script table `tolua`. Every binding module registers through these calls.
//
// Stack convention (as the Lua API): the table on top is index -1, positive
// indices are argument slots. Every function leaves the stack as it found it
// unless its comment says otherwise.

#include <cstddef>
#include <cstring>

#include <lua.hpp>

// Error record of a failed argument test, read by tolua_error.
struct tolua_Error {
    int index;        // stack slot of the argument that failed
    int array;        // always 0 here
    const char* type; // name of the expected type
};

// ---- Registration ----------------------------------------------------------

// Opens the runtime once per state (registry tables and the `tolua` table).
void tolua_open(lua_State* L);
// Makes sure the table on top holds a table under name (null: the global table).
void tolua_module(lua_State* L, const char* name, int hasvar);
// Pushes the module (or, for a class table, its class metatable) to register into.
void tolua_beginmodule(lua_State* L, const char* name);
// Pops the module or class entered by tolua_beginmodule.
void tolua_endmodule(lua_State* L);
// Creates the class metatables of type and of its const twin.
void tolua_usertype(lua_State* L, const char* type);
// Maps a class under its base ("" for none) and stores its class table in the table on top.
void tolua_cclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector);
// tolua_usertype(type), tolua_cclass and tolua_beginmodule(lname) in one call,
// the class metatable made with room for the members the caller registers next
// (-1: the default room, for callers that do not count them); a type declared
// before is kept. The first step of tolua_registerclass.
void tolua_beginclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector,
                      int members);
// The one way to declare a class, generated, hand-written or an extra's:
// tolua_beginclass (members as there), the functions (up to the entry with a
// null name; null: none) stored into the class, tolua_endmodule, and, when
// cppType (typeid(T).name()) is given, both type maps: g_luaType[cppType] and
// g_typeCast[lname] name type. A class with variables or constants re-enters
// itself after it (tolua_beginmodule(L, lname)); one that writes a single map
// writes it itself.
void tolua_registerclass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector,
                         int members, const luaL_Reg* functions, const char* cppType);
// Members of the table on top (a class metatable or a module table), raw stores.
void tolua_function_len(lua_State* L, const char* name, std::size_t length, lua_CFunction func);
// Inline, so that the length of a literal name is counted by the compiler
// (registrars store thousands of functions at start-up).
inline void tolua_function(lua_State* L, const char* name, lua_CFunction func) {
    tolua_function_len(L, name, std::strlen(name), func);
}
void tolua_variable(lua_State* L, const char* name, lua_CFunction getter, lua_CFunction setter);
void tolua_constant(lua_State* L, const char* name, lua_Number value);

// ---- Objects ---------------------------------------------------------------

// Pushes the box of pointer as type: nil for null or for a type without class metatable.
void tolua_pushusertype(lua_State* L, void* pointer, const char* type);
// As tolua_pushusertype, and keeps the box alive in "tolua_value_root".
void tolua_pushusertype_rooted(lua_State* L, void* pointer, const char* type);
// Pops the value on top and roots it under pointer.
void tolua_root_value(lua_State* L, void* pointer);
// Drops the root entry of pointer.
void tolua_unroot_value(lua_State* L, void* pointer);
// The script takes ownership of the box at lo: 1 when taken now, 0 when already owned.
int tolua_register_gc(lua_State* L, int lo);
// Collector for owned objects whose class has none: frees the storage, runs no destructor.
int tolua_default_collect(lua_State* L);

// Marks type as a class of plain objects whose boxes the host empties when
// the engine deletes the object (tolua_empty_plain_boxes).
void tolua_plain_class(lua_State* L, const char* type);
// Empties the box of pointer in type's class tree, if it has one: later
// calls through it get the destroyed-object error.
void tolua_empty_box(lua_State* L, void* pointer, const char* type);
// Empties the box of pointer in the tree of every plain class.
void tolua_empty_plain_boxes(lua_State* L, void* pointer);

// ---- Type tests on the class structure -----------------------------------

// True when the value at lo (a box, or a table whose ".c_instance" is one, which
// replaces the table in its slot) is of type or derives from it.
int usertype_has_type(lua_State* L, int lo, const char* type);
// True when metatable mt_a is mt_b or counts as mt_b's type; super table at
// super_index, or from the registry when 0.
int tolua_fast_isa(lua_State* L, int mt_a, int mt_b, int super_index);

// ---- Argument tests (fill err and return 0 on failure) --------------------

int tolua_isnoobj(lua_State* L, int lo, tolua_Error* err);
int tolua_isboolean(lua_State* L, int lo, int def, tolua_Error* err);
int tolua_isnumber(lua_State* L, int lo, int def, tolua_Error* err);
int tolua_isstring(lua_State* L, int lo, int def, tolua_Error* err);
int tolua_istable(lua_State* L, int lo, int def, tolua_Error* err);
int tolua_isusertable(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
int tolua_isusertype(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
// 1 (and err filled with "value") when the slot is present and holds nil.
int tolua_isvaluenil(lua_State* L, int lo, tolua_Error* err);

// ---- Conversions (def for an absent slot; never raise) --------------------

lua_Number tolua_tonumber(lua_State* L, int lo, lua_Number def);
const char* tolua_tostring(lua_State* L, int lo, const char* def);
int tolua_toboolean(lua_State* L, int lo, int def);
void* tolua_tousertype(lua_State* L, int lo, void* def);
void* tolua_touserdata(lua_State* L, int lo, void* def);
lua_Number tolua_tofieldnumber(lua_State* L, int lo, int index, lua_Number def);

// ---- Pushes ---------------------------------------------------------------

// Inline: a getter's whole work after the self check.
inline void tolua_pushboolean(lua_State* L, int value) { lua_pushboolean(L, value); }
inline void tolua_pushnumber(lua_State* L, lua_Number value) { lua_pushnumber(L, value); }
// nil for a null text.
void tolua_pushstring(lua_State* L, const char* value);

// ---- Messages -------------------------------------------------------------

// Pushes and returns the type name of the value at lo, for messages.
const char* tolua_typename(lua_State* L, int lo);
// Raises msg as a script error; "#f..." formats the argument line from err.
// Any other message starting with "#" raises nothing (and returns).
void tolua_error(lua_State* L, const char* msg, tolua_Error* err);

// ---- Class events (installed in every class metatable) --------------------

int tolua_class_index(lua_State* L);
int tolua_class_newindex(lua_State* L);
int tolua_class_call(lua_State* L);
int tolua_class_add(lua_State* L);
int tolua_class_sub(lua_State* L);
int tolua_class_mul(lua_State* L);
int tolua_class_div(lua_State* L);
int tolua_class_lt(lua_State* L);
int tolua_class_le(lua_State* L);
int tolua_class_eq(lua_State* L);
