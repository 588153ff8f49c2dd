#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace engine {
namespace extra {

using Md5Digest = std::array<unsigned char, 16>;
using Sha1Digest = std::array<unsigned char, 20>;

Md5Digest md5(const void* data, std::size_t length);
// Reads the file by its path as given; nothing when it cannot be opened or
// read, or is no regular file of at most kWholeFileMaxBytes (one log line
// says why, unless it is missing).
std::optional<Md5Digest> md5File(const std::string& path);
Sha1Digest sha1(const void* data, std::size_t length);

// HMAC-SHA1 of the message under the key; writes min(capacity, 20) bytes
// of the digest and returns that count.
std::size_t hmacSha1(const void* key, std::size_t keyLength, const void* message, std::size_t messageLength,
                     unsigned char* out, std::size_t capacity);

// Lower-case hexadecimal, two digits per byte, high half first.
std::string toHex(const unsigned char* bytes, std::size_t length);

} // namespace extra
} // namespace engine
