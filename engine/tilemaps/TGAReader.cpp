/*
 * Turns a TGA file held in memory into RGB or RGBA rows with the bottom one first. The header is
 * checked first, then the data length against the image size, and only then is the pixel buffer
 * allocated and filled. Decoding works on a local buffer that is swapped into the result at the
 * end, so a failed read leaves an empty image and a reason in error.
 */
#include "engine/tilemaps/TGAReader.h"

#include <utility>

namespace engine {

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr uint8_t kUncompressedTrueColor = 2;
constexpr uint8_t kRunLengthTrueColor = 10;
constexpr uint8_t kTopOriginBit = 0x20;

// Stored BGR(A): swap to RGB(A).
void storePixel(const uint8_t* source, int bytes, uint8_t* target) {
    target[0] = source[2];
    target[1] = source[1];
    target[2] = source[0];
    if (bytes == 4)
        target[3] = source[3];
}

} // namespace

bool readTGA(const uint8_t* data, std::size_t size, TGAImage& out, std::string& error) {
    out = TGAImage();
    if (!data || size < kHeaderSize) {
        error = "shorter than a TGA header";
        return false;
    }
    const uint8_t idLength = data[0];
    const uint8_t colorMapType = data[1];
    const uint8_t imageType = data[2];
    // Sizes are little-endian byte pairs: bytes 0x40 and 0x01 give 320.
    const int width = data[12] | (data[13] << 8);
    const int height = data[14] | (data[15] << 8);
    const uint8_t bits = data[16];
    const uint8_t descriptor = data[17];
    if (colorMapType != 0 || (imageType != kUncompressedTrueColor && imageType != kRunLengthTrueColor)) {
        error = "not a true-colour TGA (uncompressed or run-length)";
        return false;
    }
    if (bits != 24 && bits != 32) {
        error = "not 24 or 32 bits per pixel";
        return false;
    }
    // The product is taken in size_t because two 16-bit sides can exceed what an int holds.
    if (width <= 0 || height <= 0 ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kTGAMaxPixels) {
        error = "bad image size";
        return false;
    }
    const int bytes = bits / 8;
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Pixel data follows the header and the optional id; no colour map lies between them, as
    // colorMapType is 0 here. An idLength of 10 puts the first pixel at byte 28.
    std::size_t at = kHeaderSize + idLength;
    if (at > size) {
        error = "truncated image id";
        return false;
    }
    // Refuse data too short for its size before claiming memory for it:
    // a run-length packet gives at most 128 pixels.
    const std::size_t left = size - at;
    // Dividing rounds down, so a partial last pixel does not count: 299 bytes at 3 per pixel hold
    // 99 pixels, too few for a 10 x 10 image.
    if ((imageType == kUncompressedTrueColor && left / static_cast<std::size_t>(bytes) < pixelCount) ||
        (imageType == kRunLengthTrueColor && left * 128 < pixelCount)) {
        error = "truncated pixel data";
        return false;
    }
    std::vector<uint8_t> pixels(pixelCount * static_cast<std::size_t>(bytes));
    std::size_t done = 0;
    if (imageType == kUncompressedTrueColor) {
        if (size - at < pixels.size()) {
            error = "truncated pixel data";
            return false;
        }
        for (; done < pixelCount; ++done, at += static_cast<std::size_t>(bytes))
            storePixel(data + at, bytes, &pixels[done * static_cast<std::size_t>(bytes)]);
    } else {
        while (done < pixelCount) {
            if (at >= size) {
                error = "truncated run-length data";
                return false;
            }
            const uint8_t packet = data[at++];
            // The low seven bits hold the count less one and the high bit marks a run: 0x83
            // repeats one stored pixel 4 times, 0x03 is followed by 4 separate pixels.
            const std::size_t count = static_cast<std::size_t>(packet & 0x7F) + 1;
            if (count > pixelCount - done) {
                error = "a run goes past the image";
                return false;
            }
            const bool repeated = (packet & 0x80) != 0;
            const std::size_t needed = (repeated ? 1 : count) * static_cast<std::size_t>(bytes);
            if (size - at < needed) {
                error = "truncated run-length data";
                return false;
            }
            // A repeated pixel is read from the same place each time; at moves past it once, after
            // the loop.
            for (std::size_t i = 0; i < count; ++i, ++done) {
                storePixel(data + at, bytes, &pixels[done * static_cast<std::size_t>(bytes)]);
                if (!repeated)
                    at += static_cast<std::size_t>(bytes);
            }
            if (repeated)
                at += static_cast<std::size_t>(bytes);
        }
    }
    // Keep the bottom row first.
    if (descriptor & kTopOriginBit) {
        // Whole rows trade places from the outside in; with 3 rows, 0 and 2 swap and row 1 stays.
        const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes);
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            for (std::size_t i = 0; i < row; ++i)
                std::swap(pixels[static_cast<std::size_t>(top) * row + i],
                          pixels[static_cast<std::size_t>(bottom) * row + i]);
    }
    out.width = width;
    out.height = height;
    out.bytesPerPixel = bytes;
    out.pixels.swap(pixels);
    return true;
}

} // namespace engine
