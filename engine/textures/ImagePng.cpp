// PNG through libpng's full interface: its simplified one offers no user
// limits and sizes the whole image before reading a single row.
#include "engine/textures/ImagePng.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>

#include <png.h>

namespace engine {

namespace {

// Deflate cannot expand data more than about 1032 times.
constexpr std::uint64_t kDeflateMaxRatio = 1032;
// Text, profile and other ancillary chunks libpng keeps in memory.
constexpr png_alloc_size_t kPngChunkMemoryCap = 8u << 20;

struct PngReading {
    const unsigned char* data;
    std::size_t size;
    std::size_t offset;
    std::string error;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reading = static_cast<PngReading*>(png_get_io_ptr(png));
    if (length > reading->size - reading->offset)
        png_error(png, "the data ends early");
    std::memcpy(out, reading->data + reading->offset, length);
    reading->offset += length;
}

// libpng's own words only where they say something a developer can act on.
void onPngError(png_structp png, png_const_charp message) {
    auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
    if (message && std::strstr(message, "user limit"))
        reading->error = "larger than the image size cap";
    png_longjmp(png, 1);
}

// A header past the user limits is a warning, then "Invalid IHDR data".
void onPngWarning(png_structp png, png_const_charp message) {
    if (message && std::strstr(message, "user limit"))
        static_cast<PngReading*>(png_get_error_ptr(png))->error = "larger than the image size cap";
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Bytes of compressed image data in the file, counting only what is there.
std::uint64_t pngImageDataBytes(const unsigned char* data, std::size_t size) {
    std::uint64_t total = 0;
    for (std::size_t at = 8; at + 8 <= size;) {
        const std::uint64_t length = bigEndian32(data + at);
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0)
            total += std::min<std::uint64_t>(length, size - at - 8);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            break;
        at += 8 + std::min<std::uint64_t>(length + 4, size - at - 8);
    }
    return total;
}

// Everything that touches libpng's jump lives here, without C++ objects to unwind.
bool decodePngRows(png_structp png, png_infop info, PngReading& reading, int maxSide, PngPixels& out) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &reading, readPngBytes);
    png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_set_chunk_malloc_max(png, kPngChunkMemoryCap);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Filtered rows: one filter byte each. Data that cannot inflate to that many bytes is refused now.
    const std::uint64_t filtered = (std::uint64_t(png_get_rowbytes(png, info)) + 1) * height;
    if (filtered > pngImageDataBytes(reading.data, reading.size) * kDeflateMaxRatio + 1024) {
        reading.error = "the image data is too short for its size";
        return false;
    }

    const int colorType = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int channels = png_get_channels(png, info);
    const std::uint64_t rowBytes = png_get_rowbytes(png, info);
    if ((channels != 3 && channels != 4) || rowBytes != std::uint64_t(width) * channels) {
        reading.error = "an unexpected pixel layout";
        return false;
    }
    const std::uint64_t total = rowBytes * height;
    if (total > std::uint64_t(maxSide) * maxSide * 4) {
        reading.error = "larger than the image size cap";
        return false;
    }
    out.bytes.resize(static_cast<std::size_t>(total));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, out.bytes.data() + rowBytes * y, nullptr);
    png_read_end(png, nullptr);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.alpha = channels == 4;
    return true;
}

} // namespace

bool hasPngSignature(const unsigned char* data, std::size_t size) {
    return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool decodePng(const unsigned char* data, std::size_t size, int maxSide, PngPixels& out, std::string& reason) {
    out = PngPixels();
    if (!hasPngSignature(data, size)) {
        reason = "not a PNG file";
        return false;
    }
    PngReading reading{data, size, 0, std::string()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool decoded = info && decodePngRows(png, info, reading, maxSide, out);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!decoded) {
        out = PngPixels();
        reason = reading.error.empty() ? "corrupt PNG data" : reading.error;
        // The header's own figures, so the line says which size was refused.
        if (!reading.error.empty() && size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0)
            reason += " (" + std::to_string(bigEndian32(data + 16)) + "x" + std::to_string(bigEndian32(data + 20)) +
                      " pixels, cap " + std::to_string(maxSide) + "x" + std::to_string(maxSide) + ")";
    }
    return decoded;
}

} // namespace engine
