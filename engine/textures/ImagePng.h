#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

bool hasPngSignature(const unsigned char* data, std::size_t size);

// 8-bit RGB or RGBA rows, top row first.
struct PngPixels {
    std::vector<unsigned char> bytes;
    int width = 0;
    int height = 0;
    bool alpha = false;
};

// Decodes a PNG of at most maxSide pixels a side. The header is checked
// before any pixel memory is taken: the sides through libpng's user limits,
// the pixel bytes in 64 bits against maxSide * maxSide * 4, and the image
// data against what deflate can possibly expand to. False with a reason.
bool decodePng(const unsigned char* data, std::size_t size, int maxSide, PngPixels& out, std::string& reason);

} // namespace engine
