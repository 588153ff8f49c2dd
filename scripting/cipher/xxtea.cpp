/*
 * Enciphers and deciphers byte buffers with a block cipher over 32-bit words. Encryption packs the
 * bytes into words, appends the length, enciphers them all together and unpacks the result;
 * decryption runs the same path backwards and checks the recovered length before returning
 * anything. Both directions share the key setup and the mixing function, so a change to either
 * makes existing data unreadable.
 */
#include "scripting/cipher/xxtea.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

// Mixes a word's two neighbours, y after it and z before it, with the round sum and one key word
// picked by position and round.
uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t* k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

} // namespace

void xxtea_encipher_words(uint32_t* v, uint32_t n, const uint32_t k[4]) {
    if (n < 2)
        return; // a single word is left as it is
    uint32_t z = v[n - 1], y, sum = 0;
    // Short blocks get more rounds: 2 words give 32, 52 words give 7, and anything longer gives 6.
    uint32_t rounds = 6 + 52 / n;
    while (rounds-- > 0) {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        for (p = 0; p < n - 1; ++p) {
            y = v[p + 1];
            // z carries the word just enciphered into the next step. After the loop p is n - 1,
            // which the last mx call needs for its key index.
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    }
}

void xxtea_decipher_words(uint32_t* v, uint32_t n, const uint32_t k[4]) {
    if (n < 2)
        return;
    uint32_t y = v[0], z;
    uint32_t rounds = 6 + 52 / n;
    // Starts at the sum that enciphering ended with, wrapping modulo 2^32, and counts down.
    uint32_t sum = rounds * kDelta;
    while (rounds-- > 0) {
        uint32_t e = (sum >> 2) & 3;
        uint32_t p;
        // Goes from the last word to the first, so that y is already restored and z is still
        // enciphered, just as both were when this word was enciphered.
        for (p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

namespace {

// Bytes to little-endian words, the last partial word zero-filled.
std::vector<uint32_t> toWords(const unsigned char* data, uint32_t length, bool appendLength) {
    uint32_t n = (length + 3) / 4;
    std::vector<uint32_t> words(appendLength ? n + 1 : n, 0);
    // Byte i lands in word i / 4, shifted by 8 * (i % 4) bits: byte 5 goes to word 1, shifted by
    // 8.
    for (uint32_t i = 0; i < length; ++i)
        words[i >> 2] |= static_cast<uint32_t>(data[i]) << ((i & 3) << 3);
    if (appendLength)
        words[n] = length;
    return words;
}

// The first byteCount bytes of the words, in a malloc'ed buffer with a trailing zero.
unsigned char* toBytes(const std::vector<uint32_t>& words, uint32_t byteCount) {
    auto* out = static_cast<unsigned char*>(std::malloc(byteCount + 1));
    if (!out)
        return nullptr;
    for (uint32_t i = 0; i < byteCount; ++i)
        out[i] = static_cast<unsigned char>(words[i >> 2] >> ((i & 3) << 3));
    out[byteCount] = 0;
    return out;
}

void toKeyWords(const unsigned char* key, uint32_t keyLength, uint32_t (&k)[4]) {
    unsigned char block[16] = {0};
    if (key)
        std::memcpy(block, key, keyLength < 16 ? keyLength : 16);
    for (int i = 0; i < 4; ++i)
        k[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<uint32_t>(block[4 * i + 2]) << 16 | static_cast<uint32_t>(block[4 * i + 3]) << 24;
}

} // namespace

unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t length, const unsigned char* key, uint32_t keyLength,
                             uint32_t* outLength) {
    *outLength = 0;
    // The bound keeps the 32-bit sizes from wrapping: the longest input accepted, 0xFFFFFFF7
    // bytes, gives 0xFFFFFFFC bytes of output, with room for the trailing zero.
    if (!data || length == 0 || length > 0xFFFFFFFBu - 4)
        return nullptr;
    uint32_t k[4];
    toKeyWords(key, keyLength, k);
    std::vector<uint32_t> words = toWords(data, length, true);
    xxtea_encipher_words(words.data(), static_cast<uint32_t>(words.size()), k);
    uint32_t byteCount = static_cast<uint32_t>(words.size() * 4);
    unsigned char* out = toBytes(words, byteCount);
    if (out)
        *outLength = byteCount;
    return out;
}

unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t length, const unsigned char* key, uint32_t keyLength,
                             uint32_t* outLength) {
    *outLength = 0;
    if (!data || length == 0)
        return nullptr;
    uint32_t k[4];
    toKeyWords(key, keyLength, k);
    std::vector<uint32_t> words = toWords(data, length, false);
    uint32_t n = static_cast<uint32_t>(words.size());
    xxtea_decipher_words(words.data(), n, k);
    // The last word holds the plain length; it must fit the words before it.
    uint32_t plainLength = words[n - 1];
    // Padding adds at most 3 bytes and the length word 4, so the plain length lies between
    // capacity - 7 and capacity - 4. With 3 words, capacity is 12 and 5 to 8 pass. The first test
    // keeps capacity - 7 from wrapping for a single word.
    uint32_t capacity = 4 * n;
    if (capacity < 7 || plainLength < capacity - 7 || plainLength > capacity - 4)
        return nullptr;
    unsigned char* out = toBytes(words, plainLength);
    if (out)
        *outLength = plainLength;
    return out;
}
