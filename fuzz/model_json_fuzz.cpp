// The JSON model reader on arbitrary bytes: it must refuse, never crash or
// read past its input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/3d/ModelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::parseModelJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    return 0;
}
