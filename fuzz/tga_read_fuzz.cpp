// libFuzzer target: arbitrary bytes as a TGA file for the tile-map reader.
// Refusals are fine; reading past the input or a wrong pixel count is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/tilemaps/TGAReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::TGAImage image;
    std::string error;
    if (engine::readTGA(data, size, image, error)) {
        const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                                static_cast<size_t>(image.bytesPerPixel);
        if (image.pixels.size() != expected)
            __builtin_trap();
    }
    return 0;
}
