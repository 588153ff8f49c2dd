/*
 * Runs short Lua snippets against cc.Crypto and compares their results as text, with several
 * results joined by commas. The cases dwell on the script-side rules: lengths beyond the string
 * are cut back to it, and a call with nothing to give returns nil. Raw bytes are turned into hex
 * in Lua before they are compared.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include "native_lua_fixture.h"

namespace {

using CryptoScriptTest = ExtrasLuaTest;

TEST_F(CryptoScriptTest, Md5HexRawAndZeroByteCut) {
    EXPECT_EQ(run("return cc.Crypto:MD5('abc', false)"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(run("return cc.Crypto:MD5('abc')"), "900150983cd24fb0d6963f7d28e17f72");
    // The parentheses around gsub drop its second result, the replacement count, which would
    // otherwise show up as a third value.
    EXPECT_EQ(run("local raw = cc.Crypto:MD5('abc', true)"
                  " return #raw, (raw:gsub('.', function(c) return string.format('%02x', c:byte()) end))"),
              "16,900150983cd24fb0d6963f7d28e17f72");
    // The text is hashed only up to its first zero byte, so both calls digest "abc".
    EXPECT_EQ(run("return cc.Crypto:MD5('abc\\0def', false) == cc.Crypto:MD5('abc', false)"), "true");
    // The stack is emptied before the one result.
    EXPECT_EQ(run("return select('#', cc.Crypto:MD5('a', false, 'extra', 'args'))"), "1");
}

TEST_F(CryptoScriptTest, Base64EdgeCases) {
    // An empty outcome is nil rather than an empty string: length 0, empty input, and input whose
    // first character is foreign all give it.
    const std::pair<const char*, const char*> cases[] = {
        {"cc.Crypto:encodeBase64('abc', 3)", "YWJj"},    {"cc.Crypto:encodeBase64('a', 1)", "YQ=="},
        {"cc.Crypto:encodeBase64('ab', 2)", "YWI="},     {"cc.Crypto:encodeBase64('ab', 0)", "nil"},
        {"cc.Crypto:encodeBase64('abcdef', 2)", "YWI="}, // a shorter length is honoured
        {"cc.Crypto:encodeBase64('ab', 100)", "YWI="},   // a longer one is kept within the string
        {"cc.Crypto:encodeBase64('a\\0b', 3)", "YQBi"},  {"cc.Crypto:decodeBase64('YWI=')", "ab"},
        {"cc.Crypto:decodeBase64('YWI')", "ab"},         {"cc.Crypto:decodeBase64('YWJj\\nZGVm')", "abc"},
        {"cc.Crypto:decodeBase64('')", "nil"},           {"cc.Crypto:decodeBase64('!YWJj')", "nil"},
        {"#cc.Crypto:decodeBase64('YQBi')", "3"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(run(std::string("return ") + expression), expected) << expression;
}

TEST_F(CryptoScriptTest, HmacSha1RawBytes) {
    EXPECT_EQ(run("local h = cc.Crypto:hmacSha1('Jefe', 4, 'what do ya want for nothing?', 28)"
                  " return #h, (h:gsub('.', function(c) return string.format('%02x', c:byte()) end))"),
              "20,effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    // A key length beyond the key is kept within it.
    EXPECT_EQ(run("local key = string.rep('\\170', 80)"
                  " local sha = cc.Crypto:hmacSha1(key, 80, 'm', 1)"
                  " return #sha, sha == cc.Crypto:hmacSha1(key, 500, 'm', 1)"),
              "20,true");
}

TEST_F(CryptoScriptTest, XxteaRoundTripAndWrongKey) {
    // The length 11 counts the zero byte: 6 + 1 + 4. A wrong key is noticed and gives nil instead
    // of scrambled text.
    EXPECT_EQ(run("local c = cc.Crypto:encryptXXTEA('secret\\0text', 11, 'key', 3)"
                  " return c ~= nil, cc.Crypto:decryptXXTEA(c, #c, 'key', 3) == 'secret\\0text',"
                  " cc.Crypto:decryptXXTEA(c, #c, 'other', 5)"),
              "true,true,nil");
    EXPECT_EQ(run("return cc.Crypto:encryptXXTEA('', 0, 'key', 3)"), "nil");
    // XXTEA works on at least two 32-bit words, so three bytes cannot be a ciphertext.
    EXPECT_EQ(run("return cc.Crypto:decryptXXTEA('abc', 3, 'key', 3)"), "nil");
}

// The calls exist and answer with 0 or nil, so a script that makes them does not stop with an
// error.
TEST_F(CryptoScriptTest, AesDoesNothingHere) {
    EXPECT_EQ(run("return cc.Crypto:getAES256KeyLength(), cc.Crypto:encryptAES256('p', 1, 'k', 1),"
                  " cc.Crypto:decryptAES256('c', 1, 'k', 1)"),
              "0,nil,nil");
}

TEST_F(CryptoScriptTest, Md5FileByPathAsGiven) {
    std::string path = std::string(VARNOKT_BINARY_DIR) + "/crypto_md5_file.txt";
    {
        // The inner scope closes the stream, so the content is on disk before the script reads it.
        std::ofstream file(path, std::ios::binary);
        file << "message digest";
    }
    EXPECT_EQ(run("return cc.Crypto:MD5File('" + path + "')"), "f96b697d7cb7938d525a2f31aaf161d0");
    std::remove(path.c_str());
    EXPECT_EQ(run("return cc.Crypto:MD5File('" + path + "')"), "nil");
}

} // namespace
