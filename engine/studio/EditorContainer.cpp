// The binary container of our editor files: a 16-byte header (magic "VNKB",
// version, JSON length, CRC-32 of the JSON, each 32-bit little-endian after
// the magic) followed by the JSON compressed with zlib.

#include <zlib.h>

#include <cstring>

#include "engine/studio/EditorData.h"

namespace engine {
namespace studio {

namespace {

// The array has no terminating zero, so its length is taken with sizeof (4) and it is compared
// with memcmp, not a string function.
constexpr char kContainerMagic[4] = {'V', 'N', 'K', 'B'};
// The version sits at byte 4, the JSON length at 8 and the CRC-32 at 12; the zlib stream starts at
// byte 16.
constexpr std::size_t kContainerHeaderSize = 16;
constexpr uint32_t kContainerVersion = 1;

// Needs at + 4 <= bytes.size(), which the caller checks. The step through unsigned char stops a
// byte of 0x80 or more from being sign-extended over the higher bytes. For example, the hex bytes
// 10 01 00 00 read as 0x110, which is 272.
uint32_t readContainerLe32(const std::string& bytes, std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void writeContainerLe32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

bool isEditorContainer(const std::string& bytes) {
    return bytes.size() >= sizeof(kContainerMagic) &&
           std::memcmp(bytes.data(), kContainerMagic, sizeof(kContainerMagic)) == 0;
}

bool unpackEditorContainer(const std::string& bytes, std::string& json, std::string& why, std::size_t& offset) {
    if (!isEditorContainer(bytes)) {
        why = "bad magic";
        offset = 0;
        return false;
    }
    if (bytes.size() < kContainerHeaderSize) {
        why = "short container header";
        offset = bytes.size();
        return false;
    }
    const uint32_t version = readContainerLe32(bytes, 4);
    if (version != kContainerVersion) {
        why = "unsupported container version " + std::to_string(version);
        offset = 4;
        return false;
    }
    const uint32_t length = readContainerLe32(bytes, 8);
    // The length comes from the file, so it is capped before it sizes the buffer below; an
    // unchecked 32-bit value could ask for almost 4 GiB.
    if (length > kEditorMaxFileSize) {
        why = "JSON length " + std::to_string(length) + " over the limit";
        offset = 8;
        return false;
    }
    const uint32_t crc = readContainerLe32(bytes, 12);
    json.assign(length, '\0');
    // uncompress takes the buffer size in produced and hands back the count of bytes written. A
    // stream holding 90 bytes for a stated 100 ends with Z_OK and produced at 90, so both the
    // status and the count are tested.
    uLongf produced = length;
    const int status = uncompress(reinterpret_cast<Bytef*>(json.empty() ? nullptr : &json[0]), &produced,
                                  reinterpret_cast<const Bytef*>(bytes.data() + kContainerHeaderSize),
                                  static_cast<uLong>(bytes.size() - kContainerHeaderSize));
    if (status != Z_OK || produced != length) {
        why = status == Z_OK ? "compressed data shorter than the stated length"
                             : "compressed data damaged, cut short or longer than the stated length";
        offset = kContainerHeaderSize;
        json.clear();
        return false;
    }
    const uint32_t actual = static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(json.data()), static_cast<uInt>(json.size())));
    if (actual != crc) {
        why = "CRC-32 mismatch";
        offset = 12;
        // The text is fully unpacked by now, so it is cleared to keep a caller from using data
        // that failed the check.
        json.clear();
        return false;
    }
    return true;
}

std::string packEditorContainer(const std::string& json) {
    uLongf bound = compressBound(static_cast<uLong>(json.size()));
    std::string packed(bound, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &bound, reinterpret_cast<const Bytef*>(json.data()),
              static_cast<uLong>(json.size()), Z_BEST_COMPRESSION);
    // compress2 has replaced the worst-case size in bound with the real one, so the unused tail is
    // cut off.
    packed.resize(bound);
    std::string out(kContainerMagic, sizeof(kContainerMagic));
    writeContainerLe32(out, kContainerVersion);
    writeContainerLe32(out, static_cast<uint32_t>(json.size()));
    writeContainerLe32(out,
                       static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(json.data()),
                                                   static_cast<uInt>(json.size()))));
    return out + packed;
}

} // namespace studio
} // namespace engine
