#pragma once
// Small helpers shared by the reader and pusher files.

#include <cstddef>

#include <lua.hpp>

#include "scripting/conversions/LuaObjectConversions.h"

namespace conversions_detail {

// Truncated toward zero when it fits a signed 32-bit integer, else INT32_MIN
// (NaN included).
int toInt32(lua_Number number);
// Low 32 bits of the truncation to a signed 64-bit integer; 0 when the
// magnitude is 2^63 or more.
unsigned int toUint32(lua_Number number);

bool isTable(lua_State* L, int lo);
// Pushes t[key] with lua_gettable (metamethods apply).
void pushField(lua_State* L, int table, const char* key);
// t[key] as lua_tonumber gives it; nil (or anything non-numeric) reads 0.
lua_Number numberField(lua_State* L, int table, const char* key);
// Raw-sets t[key] = number on the table on top.
void setNumberField(lua_State* L, const char* key, lua_Number value);
void setBooleanField(lua_State* L, const char* key, bool value);
void setStringField(lua_State* L, const char* key, const char* value);

// Reads the named fields of the table at lo as floats, in order; false (and
// nothing written) when the value is not a table.
template <size_t N>
bool readFloatFields(lua_State* L, int lo, const char* const (&keys)[N], float* (&&fields)[N]) {
    if (!L || !isTable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    for (size_t i = 0; i < N; ++i)
        *fields[i] = static_cast<float>(numberField(L, lo, keys[i]));
    return true;
}

} // namespace conversions_detail
