/*
 * Turns Lua numbers into C integers with a defined result for any input, and reads or writes table
 * fields by name. The setters expect their table on top of the stack and leave it there.
 */
#include "scripting/conversions/ConversionSupport.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace conversions_detail {

int toInt32(lua_Number number) {
    const lua_Number truncated = std::trunc(number);
    // Tested before the cast, which is undefined out of range; NaN fails both comparisons.
    if (truncated >= -2147483648.0 && truncated <= 2147483647.0)
        return static_cast<int>(truncated);
    return std::numeric_limits<int>::min();
}

unsigned int toUint32(lua_Number number) {
    const lua_Number truncated = std::trunc(number);
    // Negated so that NaN also gives 0.
    if (!(std::fabs(truncated) < 9223372036854775808.0))
        return 0;
    // Going through 64 bits makes negatives wrap: -1 becomes 4294967295.
    return static_cast<unsigned int>(static_cast<uint64_t>(static_cast<int64_t>(truncated)));
}

bool isTable(lua_State* L, int lo) {
    tolua_Error err;
    return tolua_istable(L, lo, 0, &err) != 0;
}

void pushField(lua_State* L, int table, const char* key) {
    // The key now sits on top, so table must be an absolute index.
    lua_pushstring(L, key);
    lua_gettable(L, table);
}

lua_Number numberField(lua_State* L, int table, const char* key) {
    pushField(L, table, key);
    const lua_Number value = lua_isnil(L, -1) ? 0 : lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

void setNumberField(lua_State* L, const char* key, lua_Number value) {
    lua_pushstring(L, key);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

void setBooleanField(lua_State* L, const char* key, bool value) {
    lua_pushstring(L, key);
    lua_pushboolean(L, value);
    lua_rawset(L, -3);
}

void setStringField(lua_State* L, const char* key, const char* value) {
    lua_pushstring(L, key);
    lua_pushstring(L, value);
    lua_rawset(L, -3);
}

} // namespace conversions_detail
