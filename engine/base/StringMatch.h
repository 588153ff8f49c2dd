#pragma once

#include <cctype>
#include <cstring>
#include <string>

namespace engine {

// Whether text ends in suffix, letters in any case; suffix is lower case
// (file endings such as ".png").
inline bool endsWithIgnoringCase(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

} // namespace engine
