#pragma once

#include <string>

namespace engine {

// The path with one '/' at its end, as folders are joined; "" stays "".
inline std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

} // namespace engine
