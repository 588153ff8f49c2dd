#pragma once

#include <cstddef>
#include <string>

namespace engine {
namespace extra {

// Standard alphabet, "=" padding, no line breaks.
std::string encodeBase64(const void* data, std::size_t length);

// Decodes the leading run of alphabet characters and stops at the first
// character outside it (padding, white space, anything else), so padding is
// optional. A single leftover character yields nothing.
std::string decodeBase64(const char* text, std::size_t length);

} // namespace extra
} // namespace engine
