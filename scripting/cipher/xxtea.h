#pragma once
// XXTEA (corrected block TEA) with the framing used for script chunks:
// a 16-byte key (shorter keys zero-padded, longer ones cut), little-endian
// words, and the plain length stored as one extra word after the data.

#include <cstdint>

// The bare block cipher over n little-endian words in place (n < 2: unchanged).
void xxtea_encipher_words(uint32_t* words, uint32_t n, const uint32_t key[4]);
void xxtea_decipher_words(uint32_t* words, uint32_t n, const uint32_t key[4]);

// Enciphers data; returns a malloc'ed buffer of 4*(ceil(len/4)+1) bytes plus a
// trailing zero byte (not counted in outLength). Null with outLength 0 for
// empty input. The caller frees the buffer.
unsigned char* xxtea_encrypt(const unsigned char* data, uint32_t length, const unsigned char* key, uint32_t keyLength,
                             uint32_t* outLength);

// Deciphers data; returns a malloc'ed buffer with the plain bytes plus a
// trailing zero byte (not counted), or null with outLength 0 when the stored
// length does not fit the ciphertext (corrupt data, wrong key, fewer than 5 bytes).
unsigned char* xxtea_decrypt(const unsigned char* data, uint32_t length, const unsigned char* key, uint32_t keyLength,
                             uint32_t* outLength);
