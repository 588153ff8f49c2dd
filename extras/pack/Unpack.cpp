// string.unpack(data, format [, init]): the position after the last byte
// read, then the values. Data too short for a code ends the format quietly.
#include "extras/pack/PackCodes.h"
#include "extras/pack/PackFunctions.h"

#include <cmath>
#include <cstring>

namespace pack {
namespace {

struct Reader {
    const unsigned char* data;
    size_t length;
    size_t position; // never past length

    size_t remaining() const { return length - position; }
    const char* here() const { return reinterpret_cast<const char*>(data + position); }
};

void makeRoomForValue(lua_State* L) { luaL_checkstack(L, 1, "too many results to unpack"); }

// Decodes one repetition of code; false when the data is too short.
bool unpackOne(lua_State* L, Reader& in, char code, size_t count, ByteOrder order) {
    if (code == 'A') {
        if (count > in.remaining()) {
            return false;
        }
        makeRoomForValue(L);
        lua_pushlstring(L, in.here(), count);
        in.position += count;
        return true;
    }
    if (code == 'z') {
        if (in.remaining() == 0) {
            return false;
        }
        const void* end = std::memchr(in.here(), 0, in.remaining());
        size_t size = end ? static_cast<size_t>(static_cast<const char*>(end) - in.here()) : in.remaining();
        makeRoomForValue(L);
        lua_pushlstring(L, in.here(), size);
        // Past the zero byte; without one, the data ends the string.
        in.position += end ? size + 1 : size;
        return true;
    }
    if (int width = lengthFieldWidth(code)) {
        if (static_cast<size_t>(width) > in.remaining()) {
            return false;
        }
        uint64_t size = decodeLength(in.data + in.position, width, order);
        if (size > in.remaining() - width) {
            return false;
        }
        makeRoomForValue(L);
        lua_pushlstring(L, in.here() + width, static_cast<size_t>(size));
        in.position += width + static_cast<size_t>(size);
        return true;
    }
    if (int width = numericWidth(code)) {
        if (static_cast<size_t>(width) > in.remaining()) {
            return false;
        }
        makeRoomForValue(L);
        lua_pushnumber(L, decodeNumber(code, in.data + in.position, order));
        in.position += width;
        return true;
    }
    badCode(L, code);
    return false;
}

} // namespace

int unpackValues(lua_State* L) {
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    FormatReader format(luaL_checkstring(L, 2));
    lua_Number init = std::trunc(luaL_optnumber(L, 3, 1));
    // Nothing is decoded from a start before the data or at / past its end.
    if (!(init >= 1) || init - 1 >= static_cast<lua_Number>(length)) {
        lua_pushnumber(L, init);
        return 1;
    }
    Reader in{reinterpret_cast<const unsigned char*>(data), length, static_cast<size_t>(init - 1)};
    lua_pushnil(L); // the position, known at the end
    int positionSlot = lua_gettop(L);
    ByteOrder order = ByteOrder::Little;
    char code;
    size_t count;
    bool more = true;
    while (more && format.next(&code, &count)) {
        if (isOrderCode(code, &order) || isIgnoredCode(code)) {
            continue;
        }
        if (code == 'A') {
            more = unpackOne(L, in, code, count, order);
            continue;
        }
        for (size_t i = 0; more && i < count; ++i) {
            more = unpackOne(L, in, code, count, order);
        }
    }
    int results = lua_gettop(L) - positionSlot + 1;
    lua_pushnumber(L, static_cast<lua_Number>(in.position + 1));
    lua_replace(L, positionSlot);
    return results;
}

} // namespace pack
