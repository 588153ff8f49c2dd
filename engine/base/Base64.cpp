/*
 * Decodes base64 in groups of four characters, gathering six bits from each into an integer and
 * writing up to three bytes when a group is full. A failed decode may leave the bytes of earlier
 * groups in the output.
 */
#include "engine/base/Base64.h"

namespace engine {

int base64Sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

namespace {

bool isSpace(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

} // namespace

bool base64Decode(const std::string& text, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    unsigned int bits = 0;
    int count = 0;
    int padding = 0;
    for (unsigned char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            ++padding;
            ++count;
        } else {
            const int value = base64Sextet(c);
            if (value < 0 || padding > 0)
                return false;
            bits = (bits << 6) | static_cast<unsigned int>(value);
            ++count;
        }
        if (count == 4) {
            if (padding > 2)
                return false;
            // Padding stands for missing low bits. "TWE=" gives 19, 22, 4, or 0x13584; shifted by
            // 6 it is 0x4D6100, and with one '=' only 0x4D and 0x61 are written.
            bits <<= 6 * padding;
            out.push_back(static_cast<unsigned char>(bits >> 16));
            if (padding < 2)
                out.push_back(static_cast<unsigned char>(bits >> 8));
            if (padding < 1)
                out.push_back(static_cast<unsigned char>(bits));
            bits = 0;
            count = 0;
            if (padding > 0)
                padding = -100; // nothing may follow a padded group
        } else if (padding < 0) {
            return false;
        }
    }
    if (padding < 0)
        padding = 0;
    // An unfinished group fails; empty text succeeds with no bytes.
    return count == 0;
}

} // namespace engine
