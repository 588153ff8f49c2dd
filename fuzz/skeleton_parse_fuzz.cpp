// The skeleton and atlas readers on arbitrary bytes: the input is the atlas
// text, a zero byte, then the skeleton JSON.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/skeleton/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string atlas = split == std::string::npos ? "" : input.substr(0, split);
    const std::string json = split == std::string::npos ? input : input.substr(split + 1);
    engine::spine::parseSkeleton(json, atlas, "", 1, "fuzz");
    return 0;
}
