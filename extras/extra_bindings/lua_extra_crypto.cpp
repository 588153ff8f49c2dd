// cc.Crypto: digests, base64 and XXTEA for scripts. Every function empties the
// stack before pushing its one result. Lengths given by scripts are kept
// within their strings: nothing reads past a string.

#include <cstdlib>
#include <cstring>
#include <string>

#include "extras/crypto/Base64.h"
#include "extras/crypto/Digest.h"
#include "extras/extra_bindings/lua_extra_args.h"
#include "extras/extra_bindings/lua_extra_classes.h"
#include "scripting/cipher/xxtea.h"

namespace engine {
namespace extra {

namespace {

using namespace lua_args;

// Turns an empty result into nil, so a script tests for nil rather than for an empty string. Other
// bytes go out with their length, so zero bytes inside survive.
void pushBytesOrNil(lua_State* L, const std::string& bytes) {
    if (bytes.empty())
        lua_pushnil(L);
    else
        lua_pushlstring(L, bytes.data(), bytes.size());
}

// Matches the nil that both AES names return: no key length is usable here.
int lua_engine_extra_Crypto_getAES256KeyLength(lua_State* L) {
    lua_settop(L, 0);
    lua_pushnumber(L, 0);
    return 1;
}

// No AES on this platform.
int lua_engine_extra_Crypto_AES256(lua_State* L) {
    lua_settop(L, 0);
    lua_pushnil(L);
    return 1;
}

using XxteaRoutine = unsigned char* (*)(const unsigned char*, uint32_t, const unsigned char*, uint32_t, uint32_t*);

// Shared body of both XXTEA directions: data at index 2, its length at 3, key at 4, key length at
// 5. The routine returns a malloc'd buffer that is released here, or null.
int xxteaCall(lua_State* L, XxteaRoutine routine) {
    Bytes data = bytesAt(L, 2);
    std::size_t dataLength = clampedLength(L, 3, data);
    Bytes key = bytesAt(L, 4);
    // A given length of 16 with the 4-byte key "abcd" becomes 4; an absent or negative length
    // becomes 0.
    std::size_t keyLength = clampedLength(L, 5, key);
    uint32_t outLength = 0;
    unsigned char* out = nullptr;
    // With no data the routine is skipped, out stays null and the script gets nil.
    if (dataLength > 0)
        out = routine(reinterpret_cast<const unsigned char*>(data.data), static_cast<uint32_t>(dataLength),
                      reinterpret_cast<const unsigned char*>(key.data ? key.data : ""),
                      static_cast<uint32_t>(keyLength), &outLength);
    // Clearing has to wait until the routine is done: data and key point into Lua strings that the
    // stack keeps alive.
    lua_settop(L, 0);
    if (out && outLength > 0)
        lua_pushlstring(L, reinterpret_cast<const char*>(out), outLength);
    else
        lua_pushnil(L);
    // Lua has copied the bytes by now; a null pointer is fine for free.
    std::free(out);
    return 1;
}

int lua_engine_extra_Crypto_encryptXXTEA(lua_State* L) { return xxteaCall(L, xxtea_encrypt); }

int lua_engine_extra_Crypto_decryptXXTEA(lua_State* L) { return xxteaCall(L, xxtea_decrypt); }

int lua_engine_extra_Crypto_encodeBase64(lua_State* L) {
    Bytes data = bytesAt(L, 2);
    std::size_t length = clampedLength(L, 3, data);
    // A missing argument has length 0, so its null pointer never reaches encodeBase64.
    std::string text = length ? encodeBase64(data.data, length) : std::string();
    lua_settop(L, 0);
    pushBytesOrNil(L, text);
    return 1;
}

int lua_engine_extra_Crypto_decodeBase64(lua_State* L) {
    const char* text = cStringAt(L, 2);
    // No length argument here: the text ends at its first zero byte. The decoded bytes may contain
    // zeros.
    std::string bytes = decodeBase64(text, std::strlen(text));
    lua_settop(L, 0);
    pushBytesOrNil(L, bytes);
    return 1;
}

int lua_engine_extra_Crypto_MD5(lua_State* L) {
    const char* text = cStringAt(L, 2);
    // An absent third argument means false, which gives lowercase-or-uppercase-neutral hex text
    // from toHex instead of the raw digest bytes.
    bool raw = tolua_toboolean(L, 3, 0) != 0;
    Md5Digest digest = md5(text, std::strlen(text)); // up to the first zero byte
    lua_settop(L, 0);
    if (raw)
        lua_pushlstring(L, reinterpret_cast<const char*>(digest.data()), digest.size());
    else
        lua_pushstring(L, toHex(digest.data(), digest.size()).c_str());
    return 1;
}

int lua_engine_extra_Crypto_MD5File(lua_State* L) {
    // The path is copied, so it stays valid after the stack is cleared.
    std::string path = cStringAt(L, 2);
    auto digest = md5File(path);
    lua_settop(L, 0);
    if (digest)
        lua_pushstring(L, toHex(digest->data(), digest->size()).c_str());
    else
        lua_pushnil(L);
    return 1;
}

int lua_engine_extra_Crypto_hmacSha1(lua_State* L) {
    Bytes key = bytesAt(L, 2);
    std::size_t keyLength = clampedLength(L, 3, key);
    Bytes message = bytesAt(L, 4);
    std::size_t messageLength = clampedLength(L, 5, message);
    unsigned char out[256];
    // The count returned decides the result: 0 gives nil, otherwise that many raw bytes, not hex
    // as MD5 gives by default.
    std::size_t count = hmacSha1(key.data, keyLength, message.data, messageLength, out, sizeof out);
    lua_settop(L, 0);
    if (count)
        lua_pushlstring(L, reinterpret_cast<const char*>(out), count);
    else
        lua_pushnil(L);
    return 1;
}

} // namespace

void registerCryptoClass(lua_State* L) {
    // Both AES names share one function. The null pair ends the list.
    static const luaL_Reg functions[] = {
        {"getAES256KeyLength", lua_engine_extra_Crypto_getAES256KeyLength},
        {"encryptAES256", lua_engine_extra_Crypto_AES256},
        {"decryptAES256", lua_engine_extra_Crypto_AES256},
        {"encryptXXTEA", lua_engine_extra_Crypto_encryptXXTEA},
        {"decryptXXTEA", lua_engine_extra_Crypto_decryptXXTEA},
        {"encodeBase64", lua_engine_extra_Crypto_encodeBase64},
        {"decodeBase64", lua_engine_extra_Crypto_decodeBase64},
        {"MD5", lua_engine_extra_Crypto_MD5},
        {"MD5File", lua_engine_extra_Crypto_MD5File},
        {"hmacSha1", lua_engine_extra_Crypto_hmacSha1},
        {nullptr, nullptr},
    };
    tolua_registerclass(L, "Crypto", "Crypto", "", nullptr, -1, functions, nullptr);
}

} // namespace extra
} // namespace engine
