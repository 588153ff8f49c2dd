// JPEG through libjpeg. Its default error handler ends the process: ours
// jumps back and the image is refused with a log line.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/textures/ImageJpeg.h"

namespace engine {

namespace {

struct ErrorManager {
    // This must stay the first member: libjpeg hands back only a pointer to base, and onError
    // casts it to the whole struct, which works because both share one address.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    // info->err is the address of base, set by decodeJpeg or encodeJpegInto, so the cast recovers
    // the jump target and the message buffer around it.
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    // libjpeg expects error_exit never to return. The jump lands in the setjmp of the function
    // that made the libjpeg call, so that function must still be running. The text is formatted
    // first, while info still describes the error.
    std::longjmp(errors->jump, 1);
}

// Replaces the default, which prints to stderr.
void onMessage(j_common_ptr) {}

// Warnings let the image go on, except data that ends early (the file, or a
// scan at a marker): libjpeg would fill the rest of a huge declared image
// with grey from a few bytes.
void onEmit(j_common_ptr info, int level) {
    // A level below zero marks a warning, while trace messages carry zero or more. The two codes
    // chosen here are raised to errors and leave through the jump.
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        onError(info);
}

// Declared early because encodeJpeg calls it before its definition further down.
bool encodeJpegInto(std::FILE* file, const unsigned char* pixels, int width, int height, int channels, int quality);

} // namespace

// Tests the start-of-image marker FF D8 and the FF that opens the next marker. The size is
// compared first, so shorter input is never read.
bool isJpeg(const unsigned char* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// The bytes are borrowed and must stay valid for the whole call. Callers should go by the return
// value: finishing can still fail after all rows, width and height have been written, and the jump
// then empties rgb.
bool decodeJpeg(const unsigned char* data, std::size_t size, int maxSide, std::vector<unsigned char>* rgb, int* width,
                int* height, std::string* reason) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    // jpeg_std_error fills in every handler, so our own have to be set after it.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    errors.base.emit_message = onEmit;
    errors.message[0] = '\0';
    // Everything the jump skips is plain data or freed by jpeg_destroy.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        rgb->clear();
        if (reason)
            *reason = std::string("corrupt JPEG data (") + errors.message + ")";
        return false;
    }
    // The first libjpeg call comes after setjmp, since any of them may end in onError.
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Reading the header picks a default output space and starting the decompressor fixes it, so
    // the choice belongs between the two. Greyscale files come out as three equal channels.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width == 0 || info.output_height == 0 ||
        (maxSide > 0 && (info.output_width > static_cast<JDIMENSION>(maxSide) ||
                         info.output_height > static_cast<JDIMENSION>(maxSide)))) {
        if (reason)
            *reason = "larger than the image size cap (" + std::to_string(info.output_width) + "x" +
                      std::to_string(info.output_height) + " pixels, cap " + std::to_string(maxSide) + "x" +
                      std::to_string(maxSide) + ")";
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Memory grows with the rows really decoded, not with what the header claims.
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    rgb->clear();
    // jpeg_read_scanlines advances output_scanline, which is what moves this loop on.
    while (info.output_scanline < info.output_height) {
        rgb->resize(stride * (static_cast<std::size_t>(info.output_scanline) + 1));
        // Taken anew after each resize, which may move the buffer. With a width of 5 the stride is
        // 15, so row 2 starts at byte 30 of 45.
        JSAMPROW row = rgb->data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    // This reads on to the end marker, so a file cut off after its last row can still be refused
    // through onEmit.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Bad arguments are refused before any file is touched. The encoder's result passes through the
// callback to writeFileAtomicallyWith, whose error text is logged on failure.
bool encodeJpeg(const std::string& path, const unsigned char* pixels, int width, int height, int channels,
                int quality) {
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4))
        return false;
    std::string error;
    const bool written = writeFileAtomicallyWith(
        path, [&](std::FILE* file) { return encodeJpegInto(file, pixels, width, height, channels, quality); }, &error);
    if (!written)
        engine::log("JPEG: %s", error.c_str());
    return written;
}

namespace {
bool encodeJpegInto(std::FILE* file, const unsigned char* pixels, int width, int height, int channels, int quality) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.output_message = onMessage;
    // Built before setjmp so that a jump never skips its construction, and the ordinary return
    // still frees it.
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // Always three, even for RGBA input, because the loop below packs each row to RGB first.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and reset the quantisation tables, so this goes after
    // the former and before the quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const unsigned char* source =
            pixels + static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(width) * channels;
        // For width 2 and 4 channels, pixel 1 is read from byte 4 and stored at byte 3, while the
        // next source row begins at byte 8.
        for (int x = 0; x < width; ++x)
            std::memcpy(&row[static_cast<std::size_t>(x) * 3], source + static_cast<std::ptrdiff_t>(x) * channels, 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Flushes what is still buffered; a failed write jumps back and gives false.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
} // namespace

} // namespace engine
