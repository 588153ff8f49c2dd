#pragma once
// Format codes of string.pack / string.unpack: reading a format, the widths
// of the numeric codes and their byte images. Values are laid out
// little-endian (the format's native order) and reversed as a whole for ">".

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace pack {

enum class ByteOrder { Little, Big };

// Walks a format string one code at a time; a zero byte ends the format.
class FormatReader {
public:
    explicit FormatReader(const char* format) : next_(format) {}
    // The next code and its count (1 when no digits follow; saturated far
    // above anything a string or argument list can reach). False at the end.
    bool next(char* code, size_t* count);

private:
    const char* next_;
};

// Byte order codes change the order; blanks and commas are ignored. Both kinds
// take no value and ignore their count.
bool isOrderCode(char code, ByteOrder* order);
bool isIgnoredCode(char code);

// Width of a numeric code's value in bytes, 0 for any other code.
int numericWidth(char code);
// Width of the length field of "p", "P", "a", 0 for any other code.
int lengthFieldWidth(char code);
// The largest length a field of that width can count.
uint64_t lengthFieldLimit(int width);

// Byte image of a number under a numeric code: integer codes truncate toward
// zero (saturating at the 64-bit range, NaN as 0) and keep the low bytes.
void encodeNumber(char code, lua_Number value, ByteOrder order, unsigned char* out);
lua_Number decodeNumber(char code, const unsigned char* in, ByteOrder order);

void encodeLength(uint64_t length, int width, ByteOrder order, unsigned char* out);
uint64_t decodeLength(const unsigned char* in, int width, ByteOrder order);

// Raises the argument error on argument 1 naming a code outside the table.
int badCode(lua_State* L, char code);

} // namespace pack
