#pragma once

#include <string>
#include <vector>

namespace engine {

// The value of a character of the standard alphabet, or -1 for any other.
int base64Sextet(unsigned char c);

// Decodes base64 text (standard alphabet, '=' padding). Whitespace is
// skipped, as XML and plist files wrap long data; any other character
// outside the alphabet, or a bad length, fails.
bool base64Decode(const std::string& text, std::vector<unsigned char>& out);

} // namespace engine
