// Readable names for the cases of parameterised tests, so that test lists
// and ctest show what each case does instead of its bytes.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

namespace case_names {

// The letters and digits of text, every other run of characters as one '_',
// cut at 60 characters, then "_<index>" so that two cases never share a name.
inline std::string fromText(const std::string& text, std::size_t index) {
    std::string name;
    for (unsigned char c : text) {
        if (name.size() >= 60)
            break;
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return (name.empty() ? std::string("case") : name) + "_" + std::to_string(index);
}

} // namespace case_names
