/*
 * Checks the MD5, SHA-1 HMAC and Base64 functions, mostly against published input and output
 * pairs. Two helpers turn raw digests into lowercase hex, so that expectations can be written as
 * text. Other cases compare the functions with one another: a long HMAC key with its own hash, and
 * a file's digest with that of the same bytes in memory. The tests share no state and may run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "extras/crypto/Base64.h"
#include "extras/crypto/Digest.h"

using namespace engine::extra;

namespace {

std::string md5Hex(const std::string& text) {
    auto digest = md5(text.data(), text.size());
    return toHex(digest.data(), digest.size());
}

// The capacity must not exceed the 256 bytes of the buffer. Only the bytes hmacSha1 reports as
// written are converted, since the rest of the buffer is never initialised.
std::string hmacHex(const std::string& key, const std::string& message, std::size_t capacity = 256) {
    unsigned char out[256];
    std::size_t count = hmacSha1(key.data(), key.size(), message.data(), message.size(), out, capacity);
    return toHex(out, count);
}

} // namespace

TEST(CryptoDigest, Md5MatchesRfc1321Suite) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, hex] : cases)
        EXPECT_EQ(md5Hex(text), hex) << text;
}

TEST(CryptoDigest, HmacSha1MatchesRfc2202Suite) {
    const std::string key25 = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14"
                              "\x15\x16\x17\x18\x19";
    // The 80-byte keys are longer than SHA-1's 64-byte block and take the path that hashes the key
    // first; the last message also runs past one block.
    const struct {
        std::string key, message, hex;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {key25, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hmacHex(c.key, c.message), c.hex) << c.message;
}

TEST(CryptoDigest, HmacLongKeyEqualsItsSha1AndCapacityCutsTheOutput) {
    // HMAC replaces a key longer than 64 bytes with its 20-byte SHA-1, so passing that hash as the
    // key gives the same result.
    std::string longKey(100, 'k');
    auto hashed = sha1(longKey.data(), longKey.size());
    EXPECT_EQ(hmacHex(longKey, "msg"), hmacHex(std::string(hashed.begin(), hashed.end()), "msg"));
    // Four bytes of room give eight hex digits, the start of the full result.
    EXPECT_EQ(hmacHex("Jefe", "what do ya want for nothing?", 4), "effcdf6a");
    EXPECT_EQ(hmacHex("", "").size(), 40u);
}

TEST(CryptoDigest, Md5FileDigestsContentAndRefusesWhatCannotBeRead) {
    // An array rather than a pointer to a literal, because mkstemp writes the chosen name over the
    // X characters.
    char path[] = "/tmp/varnokt_md5_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Longer than one 1024-byte read, with zero bytes inside.
    std::string content(3000, 'x');
    // Code that treated the content as a C string would stop after ten bytes.
    content[10] = '\0';
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    auto digest = md5File(path);
    ASSERT_TRUE(digest.has_value());
    auto expected = md5(content.data(), content.size());
    EXPECT_EQ(*digest, expected);
    std::remove(path);

    // The file is gone by now, so it cannot be opened. A directory has no content to read and is
    // refused too, rather than digested as empty.
    EXPECT_FALSE(md5File(path).has_value());
    EXPECT_FALSE(md5File("/tmp").has_value());
}

TEST(CryptoBase64, EncodesRfc4648Vectors) {
    // Lengths 0 to 6 cover every remainder modulo three: one byte left over gives two padding
    // signs, two give one, none gives none.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(encodeBase64(plain.data(), plain.size()), encoded);
        EXPECT_EQ(decodeBase64(encoded.data(), encoded.size()), plain) << encoded;
    }
    // The length is given explicitly because the text starts with a zero byte, where a C string
    // would already end.
    const std::string binary("\x00\xff\xfe\x80", 4);
    EXPECT_EQ(encodeBase64(binary.data(), binary.size()), "AP/+gA==");
}

TEST(CryptoBase64, DecoderStopsAtFirstForeignCharacter) {
    // Decoding keeps what it has when it stops. In "Zm9vY" the fifth character carries only six
    // bits, less than a byte, so "foo" is all that comes out.
    const struct {
        std::string text, bytes;
    } cases[] = {
        {"Zm9vYg", "foob"},                          // padding optional
        {"Zm9vYmE", "fooba"}, {"Zm9v\nYmFy", "foo"}, // a line break ends the run
        {"Zm9vY", "foo"},                            // a single leftover character yields nothing
        {"=Zm9v", ""},        {"*", ""},
        {"Zm9v YmFy", "foo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeBase64(c.text.data(), c.text.size()), c.bytes) << c.text;
}
