#pragma once
// What the gl module's wrappers share: the argument tests of one wrapper,
// the conversions of script numbers to GL's 32-bit types, and the refusal
// of a call without a current GL context.

#include <GL/glew.h>

#include <cmath>
#include <cstdint>

#include <lua.hpp>

#include "scripting/tolua/tolua.h"

namespace glwrap {

// Tests the arguments from slot 1 by kind, one letter each: 'n' number,
// 's' string (or nil), 'b' boolean (or nil), 't' table ('p' a point or a
// list of points, 'c' a colour: tables too), 'o' an optional table, '?' an
// optional number; then no further argument. A failing test raises
// "#ferror in function '<glName>'." with the argument's position. Then a
// missing GL context raises "<glName>: no current GL context".
void checkArguments(lua_State* L, const char* kinds, const char* glName);

// Raises "#ferror in function '<name>'." for the argument test that failed in err.
void failArguments(lua_State* L, const char* name, tolua_Error* err);

// Raises "<glName>: no current GL context" when there is none.
void requireContext(lua_State* L, const char* glName);

// Truncated toward zero and taken modulo 2^32 (NaN gives 0, values beyond
// 64 bits saturate first): the 32-bit integer GL receives.
inline int64_t truncated(lua_Number value) {
    if (!(value == value))
        return 0;
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}
inline GLint toInt(lua_State* L, int lo) {
    return static_cast<GLint>(static_cast<uint32_t>(truncated(lua_tonumber(L, lo))));
}
inline GLuint toUint(lua_State* L, int lo) { return static_cast<GLuint>(truncated(lua_tonumber(L, lo))); }
inline GLfloat toFloat(lua_State* L, int lo) { return static_cast<GLfloat>(lua_tonumber(L, lo)); }
// A number for a GLboolean: its low 8 bits.
inline GLboolean toGLboolean(lua_State* L, int lo) {
    return static_cast<GLboolean>(truncated(lua_tonumber(L, lo)) & 0xFF);
}
// A boolean argument (nil is false).
inline GLboolean toFlag(lua_State* L, int lo) { return lua_toboolean(L, lo) ? GL_TRUE : GL_FALSE; }
inline const char* toText(lua_State* L, int lo) {
    const char* text = lua_tostring(L, lo);
    return text ? text : "";
}

// Entry i (1-based) of the table at lo as a number; missing or not a number reads 0.
inline lua_Number field(lua_State* L, int lo, int i) { return tolua_tofieldnumber(L, lo, i, 0); }

// The table-size and count refusals: "<glName>: ..." script errors.
[[noreturn]] void refuse(lua_State* L, const char* glName, const char* format, long long a, long long b);

// Raises when n is negative or smaller than needed.
void requireCount(lua_State* L, const char* glName, long long n, long long needed);

// Bytes GL reads or writes for a width x height image of the format and
// type under the row alignment; -1 for a combination not known here.
long long imageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment);

} // namespace glwrap
