// The `pb` module: protocol-buffer wire-format primitives for the scripts'
// protobuf runtime. Positions in buffers are 0-based byte offsets, as the
// runtime's decoders count them; encoders hand their bytes to a write function.
#include "extras/openers/lua_pb.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

namespace {

// Registry key of the buffer's metatable; creation, type checks and luaopen_pb must all use this
// same name.
constexpr const char* kIOStringType = "protobuf.IOString";

// ---- numbers ----------------------------------------------------------------

// A script number as the 64-bit pattern the wire carries (negative values in
// two's complement).
uint64_t toWireBits(lua_Number number) {
    // Converting a negative double straight to an unsigned type is undefined, so it goes through
    // int64_t: -1 becomes 0xFFFFFFFFFFFFFFFF.
    if (number < 0)
        return static_cast<uint64_t>(static_cast<int64_t>(number));
    // The constant is 2^64, the first value too large for uint64_t; from there on the result is
    // clamped.
    if (number >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<uint64_t>(number);
}

// Emits seven bits per byte, lowest group first, with the high bit set on all but the last byte.
// 300 gives 0xAC (44 with the high bit) and then 0x02; 0 still gives one byte.
std::string encodeVarint(uint64_t value) {
    std::string bytes;
    while (value >= 0x80) {
        bytes += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    bytes += static_cast<char>(value);
    return bytes;
}

// Calls write(bytes) with the function at index 1.
void callWrite(lua_State* L, const std::string& bytes) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_pushvalue(L, 1);
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_call(L, 1, 0);
}

// A position equal to length is accepted, as the end of the buffer; the readers then raise their
// own error if they need bytes there. A fraction is cut off, so 2.7 means 2.
std::size_t checkPosition(lua_State* L, int index, std::size_t length) {
    lua_Number pos = luaL_checknumber(L, index);
    if (pos < 0 || pos > static_cast<lua_Number>(length))
        luaL_error(L, "position %f is outside a buffer of %d bytes", pos, static_cast<int>(length));
    return static_cast<std::size_t>(pos);
}

// Reads one varint from buffer at pos; raises on a truncated or overlong one.
uint64_t readVarint(lua_State* L, const unsigned char* buffer, std::size_t length, std::size_t& pos) {
    uint64_t value = 0;
    // The shifts run from 0 to 63, ten bytes in all, and the tenth can add only its lowest bit.
    // 0xAC 0x02 reads as 44 + (2 << 7) = 300. On return pos is just past the last byte read.
    for (int shift = 0; shift < 70; shift += 7) {
        if (pos >= length)
            luaL_error(L, "truncated varint");
        unsigned char byte = buffer[pos++];
        if (shift < 64)
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
    // luaL_error does not return, so the line after it is never reached.
    luaL_error(L, "varint longer than 10 bytes");
    return 0;
}

// ---- pb functions -------------------------------------------------------------

// varint_encoder(write, value): write(varint of value)
int varint_encoder(lua_State* L) {
    callWrite(L, encodeVarint(toWireBits(luaL_checknumber(L, 2))));
    return 0;
}

// signed_varint_encoder(write, value): negative values take ten bytes.
int signed_varint_encoder(lua_State* L) {
    lua_Number number = luaL_checknumber(L, 2);
    // -1 becomes 64 set bits: nine bytes of 0xFF carry 63 of them and a final 0x01 the last.
    callWrite(L, encodeVarint(static_cast<uint64_t>(static_cast<int64_t>(number))));
    return 0;
}

// read_tag(buffer, pos) -> tag bytes, position after them
int read_tag(lua_State* L) {
    std::size_t length = 0;
    const auto* buffer = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &length));
    std::size_t start = checkPosition(L, 2, length);
    std::size_t pos = start;
    // Called only to move pos past the tag; the decoded value is dropped and the raw bytes between
    // start and pos are returned.
    readVarint(L, buffer, length, pos);
    lua_pushlstring(L, reinterpret_cast<const char*>(buffer + start), pos - start);
    lua_pushnumber(L, static_cast<lua_Number>(pos));
    return 2;
}

// varint_decoder(buffer, pos) -> value, new position
int varint_decoder(lua_State* L) {
    std::size_t length = 0;
    const auto* buffer = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &length));
    std::size_t pos = checkPosition(L, 2, length);
    uint64_t value = readVarint(L, buffer, length, pos);
    // Script numbers are doubles here, so values above 2^53 may be rounded.
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_pushnumber(L, static_cast<lua_Number>(pos));
    return 2;
}

// signed_varint_decoder(buffer, pos) -> value read as a signed 64-bit integer, new position
int signed_varint_decoder(lua_State* L) {
    std::size_t length = 0;
    const auto* buffer = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &length));
    std::size_t pos = checkPosition(L, 2, length);
    uint64_t value = readVarint(L, buffer, length, pos);
    // The ten bytes of an encoded -1 come back as -1 here, while varint_decoder reports them as
    // about 1.8e19.
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(value)));
    lua_pushnumber(L, static_cast<lua_Number>(pos));
    return 2;
}

// Maps signed to unsigned so that small magnitudes stay small: 0, -1, 1, -2 become 0, 1, 2, 3. The
// right shift yields all ones for a negative n, which flips the doubled value: for -2, 0xFFFFFFFC
// ^ 0xFFFFFFFF is 3.
int zig_zag_encode32(lua_State* L) {
    auto n = static_cast<int32_t>(static_cast<int64_t>(luaL_checknumber(L, 1)));
    uint32_t encoded = (static_cast<uint32_t>(n) << 1) ^ static_cast<uint32_t>(n >> 31);
    lua_pushnumber(L, encoded);
    return 1;
}

// Undoes zig_zag_encode32: the lowest bit is the sign and selects a mask of all zeros or all ones.
// For 3, 1 ^ -1 is -2.
int zig_zag_decode32(lua_State* L) {
    auto n = static_cast<uint32_t>(toWireBits(luaL_checknumber(L, 1)));
    int32_t decoded = static_cast<int32_t>(n >> 1) ^ -static_cast<int32_t>(n & 1);
    lua_pushnumber(L, decoded);
    return 1;
}

// Same mapping over 64 bits, with 63 as the sign shift; the result is pushed as a double, so large
// ones lose low bits.
int zig_zag_encode64(lua_State* L) {
    auto n = static_cast<int64_t>(luaL_checknumber(L, 1));
    uint64_t encoded = (static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63);
    lua_pushnumber(L, static_cast<lua_Number>(encoded));
    return 1;
}

// toWireBits is needed for the input because encoded values use the full unsigned range, beyond
// what int64_t holds.
int zig_zag_decode64(lua_State* L) {
    uint64_t n = toWireBits(luaL_checknumber(L, 1));
    int64_t decoded = static_cast<int64_t>(n >> 1) ^ -static_cast<int64_t>(n & 1);
    lua_pushnumber(L, static_cast<lua_Number>(decoded));
    return 1;
}

// Format of the fixed-width values: a character code or a string such as "<I"
// (the byte order mark is ignored: the wire is always little-endian).
char formatAt(lua_State* L, int index) {
    // Tests the actual type, so a string of digits is still read as text and not as a character
    // code.
    if (lua_type(L, index) == LUA_TNUMBER)
        return static_cast<char>(lua_tointeger(L, index));
    const char* text = luaL_checkstring(L, index);
    if (*text == '<')
        ++text;
    return *text;
}

// Also the check for unknown formats: both struct functions call it before any bytes are written
// or read.
std::size_t formatSize(lua_State* L, char format) {
    switch (format) {
        case 'i':
        case 'I':
        case 'f':
            return 4;
        case 'q':
        case 'Q':
        case 'd':
            return 8;
        default:
            luaL_error(L, "unknown struct format '%c'", format);
            return 0;
    }
}

// struct_pack(write, format, value): write(little-endian bytes of value)
int struct_pack(lua_State* L) {
    char format = formatAt(L, 2);
    lua_Number number = luaL_checknumber(L, 3);
    unsigned char bytes[8];
    uint64_t bits = 0;
    switch (format) {
        case 'i':
            // Keeps the low 32 bits in two's complement: -2 is written as FE FF FF FF.
            bits = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int64_t>(number)));
            break;
        case 'I':
            bits = static_cast<uint32_t>(toWireBits(number));
            break;
        case 'q':
            bits = static_cast<uint64_t>(static_cast<int64_t>(number));
            break;
        case 'Q':
            bits = toWireBits(number);
            break;
        case 'f': {
            float value = static_cast<float>(number);
            uint32_t word;
            // Copies the bit pattern after rounding to single precision; 1.0 is 0x3F800000 and
            // goes out as 00 00 80 3F.
            std::memcpy(&word, &value, 4);
            bits = word;
            break;
        }
        case 'd':
            std::memcpy(&bits, &number, 8);
            break;
        // An unknown format gets past this switch with bits at 0, and formatSize below raises the
        // error.
        default:
            break;
    }
    std::size_t size = formatSize(L, format);
    // Shifting takes the lowest byte first, so the output does not depend on the machine's byte
    // order.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    callWrite(L, std::string(reinterpret_cast<char*>(bytes), size));
    return 0;
}

// struct_unpack(format, buffer, pos) -> value
int struct_unpack(lua_State* L) {
    char format = formatAt(L, 1);
    std::size_t length = 0;
    const auto* buffer = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 2, &length));
    std::size_t pos = checkPosition(L, 3, length);
    std::size_t size = formatSize(L, format);
    // checkPosition has ensured pos <= length, so this subtraction cannot wrap around.
    if (length - pos < size)
        return luaL_error(L, "struct_unpack needs %d bytes at position %d", static_cast<int>(size),
                          static_cast<int>(pos));
    uint64_t bits = 0;
    for (std::size_t i = 0; i < size; ++i)
        bits |= static_cast<uint64_t>(buffer[pos + i]) << (8 * i);
    switch (format) {
        case 'i':
            // The step through int32_t restores the sign: FE FF FF FF becomes -2 and not
            // 4294967294.
            lua_pushnumber(L, static_cast<int32_t>(static_cast<uint32_t>(bits)));
            break;
        case 'I':
            lua_pushnumber(L, static_cast<uint32_t>(bits));
            break;
        case 'q':
            lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(bits)));
            break;
        case 'Q':
            lua_pushnumber(L, static_cast<lua_Number>(bits));
            break;
        case 'f': {
            auto word = static_cast<uint32_t>(bits);
            float value;
            std::memcpy(&value, &word, 4);
            lua_pushnumber(L, value);
            break;
        }
        // Only 'd' arrives here, since formatSize has already rejected everything not listed.
        default: {
            double value;
            std::memcpy(&value, &bits, 8);
            lua_pushnumber(L, value);
            break;
        }
    }
    return 1;
}

// ---- protobuf.IOString ----------------------------------------------------------

// A growable byte string in a userdata; the std::string lives in the block.
std::string* checkIOString(lua_State* L, int index) {
    // Raises a Lua error for a value of another type, so callers use the pointer without a null
    // test.
    return static_cast<std::string*>(luaL_checkudata(L, index, kIOStringType));
}

int new_iostring(lua_State* L) {
    void* block = lua_newuserdata(L, sizeof(std::string));
    // lua_newuserdata returns raw memory, so the string is constructed in place. This must come
    // before the metatable is set, because __gc destroys whatever the block holds.
    new (block) std::string();
    luaL_getmetatable(L, kIOStringType);
    lua_setmetatable(L, -2);
    return 1;
}

int iostring_gc(lua_State* L) {
    // Runs only the destructor, releasing the string's own storage; Lua frees the block itself.
    checkIOString(L, 1)->~basic_string();
    return 0;
}

int iostring_tostring(lua_State* L) {
    const std::string* text = checkIOString(L, 1);
    lua_pushlstring(L, text->data(), text->size());
    return 1;
}

int iostring_len(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(checkIOString(L, 1)->size()));
    return 1;
}

int iostring_write(lua_State* L) {
    std::string* text = checkIOString(L, 1);
    std::size_t length = 0;
    const char* bytes = luaL_checklstring(L, 2, &length);
    text->append(bytes, length);
    return 0;
}

// sub(begin [, end]): as string.sub (1-based, inclusive, negative from the end).
int iostring_sub(lua_State* L) {
    const std::string* text = checkIOString(L, 1);
    auto length = static_cast<lua_Integer>(text->size());
    lua_Integer begin = luaL_optinteger(L, 2, 1);
    lua_Integer end = luaL_optinteger(L, 3, -1);
    // Negative indexes count from the end: with 5 bytes, sub(-2) turns begin into 4 and the
    // default end of -1 into 5, giving the last two bytes.
    if (begin < 0)
        begin += length + 1;
    if (end < 0)
        end += length + 1;
    if (begin < 1)
        begin = 1;
    if (end > length)
        end = length;
    // Covers a begin past the end and an empty buffer, where begin is 1 and end is 0.
    if (begin > end)
        lua_pushliteral(L, "");
    else
        lua_pushlstring(L, text->data() + begin - 1, static_cast<std::size_t>(end - begin + 1));
    return 1;
}

int iostring_clear(lua_State* L) {
    checkIOString(L, 1)->clear();
    return 0;
}

// Metamethods and ordinary methods share this list because the metatable is its own __index.
const luaL_Reg kIOStringMethods[] = {
    {"__tostring", iostring_tostring},
    {"__len", iostring_len},
    {"__gc", iostring_gc},
    {"write", iostring_write},
    {"sub", iostring_sub},
    {"clear", iostring_clear},
    {nullptr, nullptr},
};

const luaL_Reg kPbFunctions[] = {
    {"varint_encoder", varint_encoder},
    {"signed_varint_encoder", signed_varint_encoder},
    {"read_tag", read_tag},
    {"struct_pack", struct_pack},
    {"struct_unpack", struct_unpack},
    {"varint_decoder", varint_decoder},
    {"signed_varint_decoder", signed_varint_decoder},
    {"zig_zag_decode32", zig_zag_decode32},
    {"zig_zag_encode32", zig_zag_encode32},
    {"zig_zag_decode64", zig_zag_decode64},
    {"zig_zag_encode64", zig_zag_encode64},
    {"new_iostring", new_iostring},
    {nullptr, nullptr},
};

} // namespace

int luaopen_pb(lua_State* L) {
    luaL_newmetatable(L, kIOStringType);
    // Pointing __index at the metatable itself lets scripts call buffer:write(...) and the other
    // methods.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    // With a null name, luaL_register fills the table on top of the stack and creates no global.
    luaL_register(L, nullptr, kIOStringMethods);
    lua_pop(L, 1);

    // Global `pb`, also recorded in package.loaded.
    luaL_register(L, "pb", kPbFunctions);
    return 1;
}
