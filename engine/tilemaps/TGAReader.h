#pragma once

// A small reader of Truevision TGA images as TileMapAtlas uses them: true
// colour, 24 or 32 bits, uncompressed (type 2) or run-length (type 10).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TGAImage {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0; // 3 or 4
    // RGB or RGBA, the bottom row first (whatever the file's row order).
    std::vector<uint8_t> pixels;
};

// Images with more pixels than this are refused.
constexpr std::size_t kTGAMaxPixels = 1u << 24;

// False with a reason for anything else, and for data that ends early;
// nothing past size is read.
bool readTGA(const uint8_t* data, std::size_t size, TGAImage& out, std::string& error);

} // namespace engine
