// Scalar readers and the plain list readers.
#include "scripting/conversions/LuaBasicConversions.h"

#include "scripting/conversions/ConversionSupport.h"

using namespace conversions_detail;

namespace {
// The number at lo when it is a number or numeric string.
bool readNumber(lua_State* L, int lo, lua_Number* out) {
    if (!L)
        return false;
    // The check needs somewhere to put error details; they are dropped, because a refusal is
    // reported only as false.
    tolua_Error err;
    if (!tolua_isnumber(L, lo, 0, &err))
        return false;
    *out = tolua_tonumber(L, lo, 0);
    return true;
}

// Reads the number at lo into *outValue through convert; *outValue is untouched on failure.
template <class Value, class Convert>
bool readConverted(lua_State* L, int lo, Value* outValue, Convert convert) {
    lua_Number number;
    // The order of the tests matters: number has no value until readNumber succeeds, and a failure
    // returns before convert can use it.
    if (!outValue || !readNumber(L, lo, &number))
        return false;
    *outValue = convert(number);
    return true;
}
} // namespace

bool luaval_to_boolean(lua_State* L, int lo, bool* outValue, const char*) {
    if (!L || !outValue)
        return false;
    tolua_Error err;
    // The type test is what refuses numbers and strings; by Lua's own truth rule, 0 and "" would
    // both count as true.
    if (!tolua_isboolean(L, lo, 0, &err))
        return false;
    *outValue = tolua_toboolean(L, lo, 0) != 0;
    return true;
}

bool luaval_to_number(lua_State* L, int lo, double* outValue, const char*) {
    return readConverted(L, lo, outValue, [](lua_Number n) { return n; });
}

bool luaval_to_int32(lua_State* L, int lo, int* outValue, const char*) {
    return readConverted(L, lo, outValue, [](lua_Number n) { return toInt32(n); });
}

bool luaval_to_long(lua_State* L, int lo, long* outValue, const char*) {
    // The engine's long is 32 bits wide.
    return readConverted(L, lo, outValue, [](lua_Number n) { return static_cast<long>(toInt32(n)); });
}

bool luaval_to_ssize(lua_State* L, int lo, ssize_t* outValue, const char* funcName) {
    // Read through a local of the exact type luaval_to_long writes, then widened. It is assigned
    // only after success, so -1.9 gives -1 and a refused value leaves the output alone.
    long value;
    if (!outValue || !luaval_to_long(L, lo, &value, funcName))
        return false;
    *outValue = value;
    return true;
}

bool luaval_to_uint32(lua_State* L, int lo, unsigned int* outValue, const char*) {
    return readConverted(L, lo, outValue, [](lua_Number n) { return toUint32(n); });
}

// Keeps the low 16 bits without clamping: 65537 reads 1 and -1 reads 65535.
bool luaval_to_ushort(lua_State* L, int lo, unsigned short* outValue, const char*) {
    return readConverted(L, lo, outValue,
                         [](lua_Number n) { return static_cast<unsigned short>(toUint32(n) & 0xFFFFu); });
}

bool luaval_to_uint16(lua_State* L, int lo, uint16_t* outValue, const char*) {
    // Every caller passes a byte-sized value; keep the byte.
    return readConverted(L, lo, outValue, [](lua_Number n) {
        // The 32-bit step comes first, so 3000000000 becomes INT32_MIN, whose low byte is 0.
        return static_cast<uint16_t>(static_cast<unsigned int>(toInt32(n)) & 0xFFu);
    });
}

bool luaval_to_std_string(lua_State* L, int lo, std::string* outValue, const char*) {
    if (!L || !outValue)
        return false;
    tolua_Error err;
    if (!tolua_isstring(L, lo, 0, &err))
        return false;
    // Nil passes the check above but has no text, so it is kept away from lua_tolstring and ends
    // in the clear below.
    size_t length = 0;
    // lua_tolstring turns a number into its text in place.
    const char* text = lua_isnil(L, lo) ? nullptr : lua_tolstring(L, lo, &length);
    if (text)
        outValue->assign(text, length);
    else
        outValue->clear();
    return true;
}

bool luaval_to_std_vector_string(lua_State* L, int lo, std::vector<std::string>* ret, const char*) {
    // The comparison with the top catches an absent argument given by a positive index. A negative
    // index passes it and is made absolute next.
    if (!L || !ret || !isTable(L, lo) || lua_gettop(L) < lo)
        return false;
    lo = absoluteIndex(L, lo);
    // The length is taken once and entries are read from 1 up to it; keys outside that range are
    // not visited.
    const size_t length = lua_objlen(L, lo);
    for (size_t i = 1; i <= length; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_gettable(L, lo);
        // lua_isstring is true for numbers too; read a copy so the table keeps its number.
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
            // Two values are on the stack from here: the copy goes after its text is stored, and
            // the entry itself goes at the end of each pass, whether used or skipped.
            lua_pushvalue(L, -1);
            size_t size = 0;
            const char* text = lua_tolstring(L, -1, &size);
            ret->emplace_back(text, size);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    return true;
}

namespace {
// Shared by the float and int lists, which differ only in convert. Skipped entries leave no
// placeholder, so positions can shift: {1, "x", 3} appends 1 and 3, while {1, "2", 3} appends
// three numbers because numeric strings count.
template <class Number, class Convert>
bool readNumberList(lua_State* L, int lo, std::vector<Number>* ret, Convert convert) {
    if (!L || !ret || !isTable(L, lo) || lua_gettop(L) < lo)
        return false;
    lo = absoluteIndex(L, lo);
    const size_t length = lua_objlen(L, lo);
    for (size_t i = 1; i <= length; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(i));
        lua_gettable(L, lo);
        if (lua_isnumber(L, -1))
            ret->push_back(convert(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
    return true;
}
} // namespace

bool luaval_to_std_vector_float(lua_State* L, int lo, std::vector<float>* ret, const char*) {
    // Narrowed to float, so a script number may lose precision.
    return readNumberList(L, lo, ret, [](lua_Number n) { return static_cast<float>(n); });
}

bool luaval_to_std_vector_int(lua_State* L, int lo, std::vector<int>* ret, const char*) {
    // Fractions are cut toward zero: 2.9 appends 2 and -2.9 appends -2.
    return readNumberList(L, lo, ret, [](lua_Number n) { return toInt32(n); });
}
