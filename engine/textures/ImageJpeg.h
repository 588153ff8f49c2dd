#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

bool isJpeg(const unsigned char* data, std::size_t size);
// RGB rows, top first. maxSide > 0 refuses larger images; data that ends
// early is refused too. False with the reason for broken data.
bool decodeJpeg(const unsigned char* data, std::size_t size, int maxSide, std::vector<unsigned char>* rgb, int* width,
                int* height, std::string* reason = nullptr);
// Rows top first, 3 or 4 channels (alpha dropped).
bool encodeJpeg(const std::string& path, const unsigned char* pixels, int width, int height, int channels,
                int quality = 90);

} // namespace engine
