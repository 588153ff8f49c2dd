#pragma once

#include <string>
#include <vector>

namespace engine {

// Decodes base64 text (standard alphabet, '=' padding). Whitespace is
// skipped, as XML and plist files wrap long data; any other character
// outside the alphabet, or a bad length, fails.
bool base64Decode(const std::string& text, std::vector<unsigned char>& out);

} // namespace engine
