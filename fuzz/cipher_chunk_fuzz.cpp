// libFuzzer target: the framing of enciphered script chunks. Arbitrary bytes
// as key and ciphertext must decipher or be refused, never read outside the
// input; whatever is enciphered must decipher to the same bytes.
// Input: [key length][key bytes][data bytes].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scripting/cipher/xxtea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 1)
        return 0;
    const size_t keyLength = input[0] <= size - 1 ? input[0] : size - 1;
    const unsigned char* key = input + 1;
    const unsigned char* data = key + keyLength;
    const auto dataLength = static_cast<uint32_t>(size - 1 - keyLength);

    uint32_t plainLength = 0;
    unsigned char* plain = xxtea_decrypt(data, dataLength, key, static_cast<uint32_t>(keyLength), &plainLength);
    if (plain && plainLength + 4 > dataLength)
        std::abort(); // a plain text never outgrows its ciphertext minus the length word
    std::free(plain);

    uint32_t cipherLength = 0;
    unsigned char* cipher = xxtea_encrypt(data, dataLength, key, static_cast<uint32_t>(keyLength), &cipherLength);
    if (cipher) {
        uint32_t roundLength = 0;
        unsigned char* round = xxtea_decrypt(cipher, cipherLength, key, static_cast<uint32_t>(keyLength), &roundLength);
        if (!round || roundLength != dataLength || std::memcmp(round, data, dataLength) != 0)
            std::abort();
        std::free(round);
        std::free(cipher);
    }
    return 0;
}
