/*
 * Converts between raw bytes and Base64 text by packing bits into a 24-bit group, which holds
 * three bytes or four characters. Both directions handle full groups in a loop and then a shorter
 * tail. Neither reports an error: decoding returns whatever it gathered before it stopped.
 */
#include "extras/crypto/Base64.h"

#include <cstdint>

#include "engine/base/Base64.h"

namespace engine {
namespace extra {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string encodeBase64(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // "Man" is 4D 61 6E, which splits into 19, 22, 5, 46 and gives "TWFu".
        std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.push_back(kAlphabet[(group >> 6) & 63]);
        text.push_back(kAlphabet[group & 63]);
    }
    std::size_t rest = length - i;
    if (rest == 1) {
        // One byte fills two characters, the second padded with zero bits: "M" gives 19 and 16, so
        // "TQ==".
        std::uint32_t group = bytes[i] << 16;
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.append("==");
    } else if (rest == 2) {
        std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8);
        text.push_back(kAlphabet[(group >> 18) & 63]);
        text.push_back(kAlphabet[(group >> 12) & 63]);
        text.push_back(kAlphabet[(group >> 6) & 63]);
        text.push_back('=');
    }
    return text;
}

std::string decodeBase64(const char* text, std::size_t length) {
    std::string bytes;
    std::uint32_t group = 0;
    int pending = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // The cast keeps bytes above 0x7F from arriving as negative numbers where char is signed.
        int sextet = base64Sextet(static_cast<unsigned char>(text[i]));
        if (sextet < 0)
            break;
        group = (group << 6) | static_cast<std::uint32_t>(sextet);
        if (++pending == 4) {
            bytes.push_back(static_cast<char>(group >> 16));
            bytes.push_back(static_cast<char>(group >> 8));
            bytes.push_back(static_cast<char>(group));
            group = 0;
            pending = 0;
        }
    }
    if (pending == 2) {
        // Two characters carry 12 bits, of which the low 4 are filler: "TQ" is 1232, and 1232 >> 4
        // is 77, "M".
        bytes.push_back(static_cast<char>(group >> 4));
    } else if (pending == 3) {
        // Three characters carry 18 bits with 2 of filler. The casts keep the low byte, so "TWE"
        // gives 77 and 97, "Ma".
        bytes.push_back(static_cast<char>(group >> 10));
        bytes.push_back(static_cast<char>(group >> 2));
    }
    return bytes;
}

} // namespace extra
} // namespace engine
