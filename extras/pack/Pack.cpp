// string.pack(format, ...): the values after the format, packed in order.
#include "extras/pack/PackCodes.h"
#include "extras/pack/PackFunctions.h"

namespace pack {
namespace {

// Appends one string argument: a length field first if the code has one, then the bytes, and for
// 'z' a closing zero byte. The length counts only the string's own bytes.
void packString(lua_State* L, luaL_Buffer* buffer, char code, int argument, ByteOrder order) {
    size_t length = 0;
    const char* bytes = luaL_checklstring(L, argument, &length);
    int width = lengthFieldWidth(code);
    if (width > 0) {
        // A length the field cannot count would make the record unreadable.
        if (static_cast<uint64_t>(length) > lengthFieldLimit(width)) {
            lua_pushfstring(L, "string too long for the length field of code `%c'", code);
            // luaL_argerror does not return, so nothing is added to the buffer for this argument.
            luaL_argerror(L, argument, lua_tostring(L, -1));
        }
        unsigned char field[8];
        encodeLength(length, width, order, field);
        luaL_addlstring(buffer, reinterpret_cast<const char*>(field), width);
    }
    luaL_addlstring(buffer, bytes, length);
    if (code == 'z') {
        luaL_addchar(buffer, '\0');
    }
}

bool isStringCode(char code) { return code == 'z' || code == 'A' || lengthFieldWidth(code) > 0; }

} // namespace

int packValues(lua_State* L) {
    FormatReader format(luaL_checkstring(L, 1));
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    // Little-endian until an order code changes it; the setting then holds for the codes after it.
    ByteOrder order = ByteOrder::Little;
    int argument = 2;
    char code;
    size_t count;
    while (format.next(&code, &count)) {
        // These codes consume no argument, so the index stays put.
        if (isOrderCode(code, &order) || isIgnoredCode(code)) {
            continue;
        }
        // Every repetition takes an argument, so a huge count ends at the
        // first missing one.
        for (size_t i = 0; i < count; ++i, ++argument) {
            if (isStringCode(code)) {
                packString(L, &buffer, code, argument, order);
            } else if (int width = numericWidth(code)) {
                unsigned char image[8];
                encodeNumber(code, luaL_checknumber(L, argument), order, image);
                luaL_addlstring(&buffer, reinterpret_cast<const char*>(image), width);
            } else {
                badCode(L, code);
            }
        }
    }
    luaL_pushresult(&buffer);
    return 1;
}

} // namespace pack
