#pragma once
// Argument reading shared by the extras bindings. Their class functions are
// called with the colon form, so real arguments start at index 2; texts and
// numbers are read as the tolua readers do, without type checks.

#include <cmath>
#include <climits>
#include <cstddef>

#include <lua.hpp>

#include "scripting/tolua/tolua.h"

namespace engine {
namespace extra {
namespace lua_args {

struct Bytes {
    const char* data = nullptr; // null for an absent or non-text argument
    std::size_t length = 0;     // the string's real byte length
};

// A string (or number, converted in place) with its length.
inline Bytes bytesAt(lua_State* L, int index) {
    Bytes bytes;
    if (index <= lua_gettop(L))
        bytes.data = lua_tolstring(L, index, &bytes.length);
    return bytes;
}

// A text argument; the empty text for anything that is not one.
inline const char* cStringAt(lua_State* L, int index) {
    const char* text = tolua_tostring(L, index, nullptr);
    return text ? text : "";
}

// tolua_tonumber truncated toward zero into the int range.
inline int intAt(lua_State* L, int index, int def = 0) {
    double value = tolua_tonumber(L, index, def);
    if (std::isnan(value))
        return 0;
    if (value <= INT_MIN)
        return INT_MIN;
    if (value >= INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

// A length given by a script, kept within the string it describes.
inline std::size_t clampedLength(lua_State* L, int index, const Bytes& of) {
    int given = intAt(L, index);
    if (given <= 0)
        return 0;
    return static_cast<std::size_t>(given) < of.length ? static_cast<std::size_t>(given) : of.length;
}

} // namespace lua_args
} // namespace extra
} // namespace engine
