/*
 * Splits a pack format into codes with counts and converts single numbers and length fields to and
 * from bytes. A caller takes a code from FormatReader, rules out order and ignored codes, then
 * asks the width functions what kind it is, where 0 means not that kind. Encoding and decoding
 * pass every value as a 64-bit pattern through writeLittle and readLittle, which apply the byte
 * order. Buffer bounds are left to the caller.
 */
#include "extras/pack/PackCodes.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace pack {
namespace {

// A count below this can take one more decimal digit and stay under 10 * 2^48, so it cannot wrap
// 64 bits.
constexpr size_t kCountCeiling = size_t(1) << 48;

// The low byte goes first for Little and last for Big: 0x0102 in width 2 gives 02 01 or 01 02.
void writeLittle(uint64_t bits, int width, ByteOrder order, unsigned char* out) {
    for (int i = 0; i < width; ++i) {
        int at = order == ByteOrder::Little ? i : width - 1 - i;
        out[at] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

uint64_t readLittle(const unsigned char* in, int width, ByteOrder order) {
    uint64_t bits = 0;
    for (int i = 0; i < width; ++i) {
        int at = order == ByteOrder::Little ? i : width - 1 - i;
        bits |= static_cast<uint64_t>(in[at]) << (8 * i);
    }
    return bits;
}

int64_t truncateToInt64(lua_Number value) {
    if (std::isnan(value)) {
        return 0;
    }
    // As a double this literal rounds to 2^63, one past INT64_MAX, so equality must saturate too;
    // casting 2^63 would be undefined.
    if (value >= 9223372036854775807.0) {
        return INT64_MAX;
    }
    if (value <= -9223372036854775808.0) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

float toSingle(lua_Number value) {
    // Casting a double beyond the float range is undefined, so overflow is turned into infinity
    // here; NaN fails both tests and reaches the cast.
    if (value > FLT_MAX) {
        return INFINITY;
    }
    if (value < -FLT_MAX) {
        return -INFINITY;
    }
    return static_cast<float>(value);
}

} // namespace

// "A12z" yields A with 12, then z with 1. A digit with no code before it is returned as a code
// itself.
bool FormatReader::next(char* code, size_t* count) {
    if (*next_ == '\0') {
        return false;
    }
    *code = *next_++;
    if (*next_ < '0' || *next_ > '9') {
        *count = 1;
        return true;
    }
    size_t value = 0;
    while (*next_ >= '0' && *next_ <= '9') {
        if (value < kCountCeiling) {
            value = value * 10 + static_cast<size_t>(*next_ - '0');
        }
        // Digits beyond the ceiling are still consumed, or the next call would return them as
        // codes.
        ++next_;
    }
    *count = value;
    return true;
}

bool isOrderCode(char code, ByteOrder* order) {
    switch (code) {
        case '<':
        case '=':
            *order = ByteOrder::Little;
            return true;
        case '>':
            *order = ByteOrder::Big;
            return true;
        default:
            return false;
    }
}

bool isIgnoredCode(char code) { return code == ' ' || code == ','; }

int numericWidth(char code) {
    switch (code) {
        case 'c':
        case 'b':
            return 1;
        case 'h':
        case 'H':
            return 2;
        case 'i':
        case 'I':
        case 'l':
        case 'L':
        case 'f':
            return 4;
        case 'd':
        case 'n':
            return 8;
        default:
            return 0;
    }
}

int lengthFieldWidth(char code) {
    switch (code) {
        case 'p':
            return 1;
        case 'P':
            return 2;
        case 'a':
            return 4;
        default:
            return 0;
    }
}

// Width 8 is handled apart because shifting a 64-bit value by 64 is undefined; width 1 gives 255.
uint64_t lengthFieldLimit(int width) { return width >= 8 ? UINT64_MAX : (uint64_t(1) << (8 * width)) - 1; }

void encodeNumber(char code, lua_Number value, ByteOrder order, unsigned char* out) {
    int width = numericWidth(code);
    uint64_t bits;
    if (code == 'f') {
        float single = toSingle(value);
        uint32_t image;
        std::memcpy(&image, &single, sizeof image);
        bits = image;
    } else if (code == 'd' || code == 'n') {
        double full = value;
        std::memcpy(&bits, &full, sizeof bits);
    } else {
        // The width then selects the low bytes: -1 under 'h' is FF FF, and 300 under 'b' leaves
        // 44.
        bits = static_cast<uint64_t>(truncateToInt64(value));
    }
    writeLittle(bits, width, order, out);
}

// The signed casts restore the sign that readLittle drops: byte FF is -1 under 'c' but 255 under
// 'b'.
lua_Number decodeNumber(char code, const unsigned char* in, ByteOrder order) {
    uint64_t bits = readLittle(in, numericWidth(code), order);
    switch (code) {
        case 'c':
            return static_cast<int8_t>(static_cast<uint8_t>(bits));
        case 'b':
            return static_cast<uint8_t>(bits);
        case 'h':
            return static_cast<int16_t>(static_cast<uint16_t>(bits));
        case 'H':
            return static_cast<uint16_t>(bits);
        case 'i':
        case 'l':
            return static_cast<int32_t>(static_cast<uint32_t>(bits));
        case 'I':
        case 'L':
            return static_cast<uint32_t>(bits);
        case 'f': {
            uint32_t image = static_cast<uint32_t>(bits);
            float single;
            std::memcpy(&single, &image, sizeof single);
            return single;
        }
        default: {
            double full;
            std::memcpy(&full, &bits, sizeof full);
            return full;
        }
    }
}

void encodeLength(uint64_t length, int width, ByteOrder order, unsigned char* out) {
    writeLittle(length, width, order, out);
}

uint64_t decodeLength(const unsigned char* in, int width, ByteOrder order) { return readLittle(in, width, order); }

int badCode(lua_State* L, char code) {
    // A local array, since the character at index 10, the question mark, is overwritten.
    char message[] = "bad code `?'";
    message[10] = code;
    return luaL_argerror(L, 1, message);
}

} // namespace pack
