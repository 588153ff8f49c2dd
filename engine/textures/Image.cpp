/*
 * Loads images into tightly packed 8-bit rows and writes them back as PNG or JPEG.
 * initWithImageFile reads the bytes and passes them to initWithImageData, which tells JPEG from
 * PNG by content; initWithRawData takes RGBA pixels directly. Each successful init sets pixels,
 * size, alpha flag and format together, and saveToFile depends on that: the alpha flag tells it
 * whether a pixel takes four bytes or three.
 */
#include "engine/textures/Image.h"

#include <cctype>
#include <cstring>

#include <png.h>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/StringMatch.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/ImageJpeg.h"
#include "engine/textures/ImagePng.h"

namespace engine {

namespace {
// One setting for the whole program, not one per image.
bool g_pvrHavePremultipliedAlpha = false;

} // namespace

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    g_pvrHavePremultipliedAlpha = haveAlphaPremultiplied;
}

bool Image::getPVRImagesHavePremultipliedAlpha() { return g_pvrHavePremultipliedAlpha; }

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    std::string bytes, problem;
    // A typo in a file name must not pass silently: say which file and why.
    if (!files->readFile(fullPath, bytes, &problem) || bytes.empty()) {
        // A file that reads without error but holds no bytes also fails; no problem text exists
        // then, so "empty" is logged.
        log("Image: cannot read '%s': %s", path.c_str(), problem.empty() ? "empty" : problem.c_str());
        return false;
    }
    if (!initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        log("Image: cannot decode '%s': %s", path.c_str(), _decodeProblem.c_str());
        return false;
    }
    // Set only after decoding succeeds, so a failed load leaves the earlier path in place.
    _filePath = fullPath;
    return true;
}

// Decodes into local buffers and swaps them in only on success. A refused image therefore keeps
// its earlier pixels and size, and only _decodeProblem changes.
bool Image::initWithImageData(const unsigned char* data, std::size_t size) {
    _decodeProblem.clear();
    if (data && isJpeg(data, size)) {
        std::vector<unsigned char> rgb;
        int width = 0, height = 0;
        if (!decodeJpeg(data, size, kMaxSide, &rgb, &width, &height, &_decodeProblem))
            return false;
        _data.swap(rgb);
        _width = width;
        _height = height;
        // JPEG carries no alpha, so its pixels take three bytes each.
        _hasAlpha = false;
        _premultipliedAlpha = false;
        _fileType = Format::JPG;
        _renderFormat = Texture2D::PixelFormat::RGB888;
        return true;
    }
    // Whatever is not recognised as JPEG goes to the PNG decoder, whose message becomes the reason
    // for refusal.
    PngPixels png;
    if (!decodePng(data, size, kMaxSide, png, _decodeProblem))
        return false;
    _data.swap(png.bytes);
    _width = png.width;
    _height = png.height;
    _hasAlpha = png.alpha;
    _premultipliedAlpha = false;
    _fileType = Format::PNG;
    _renderFormat = png.alpha ? Texture2D::PixelFormat::RGBA8888 : Texture2D::PixelFormat::RGB888;
    return true;
}

bool Image::initWithRawData(const unsigned char* data, std::size_t size, int width, int height, int bitsPerComponent,
                            bool preMulti) {
    if (!data || width <= 0 || height <= 0 || bitsPerComponent != 8)
        return false;
    // Widened before multiplying: 30000 by 30000 pixels need 3,600,000,000 bytes, more than a
    // 32-bit int holds.
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (size < needed)
        return false;
    // Copies the pixels, so the caller keeps its buffer. Bytes beyond the needed size are ignored;
    // a 2 by 3 image takes the first 24.
    _data.assign(data, data + needed);
    _width = width;
    _height = height;
    _hasAlpha = true;
    _premultipliedAlpha = preMulti;
    _fileType = Format::RAW_DATA;
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    return true;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB) {
    // The extension picks the encoder, and isToRGB plays no part for JPEG. An empty image or
    // another extension returns false before a file is written.
    if (!_data.empty() && (endsWithIgnoringCase(filename, ".jpg") || endsWithIgnoringCase(filename, ".jpeg")))
        return encodeJpeg(filename, _data.data(), _width, _height, _hasAlpha ? 4 : 3);
    if (_data.empty() || !endsWithIgnoringCase(filename, ".png"))
        return false;
    png_image image;
    // libpng expects this struct zeroed, with the version set, before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    const bool writeAlpha = _hasAlpha && !isToRGB;
    image.format = writeAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<unsigned char> rows;
    const unsigned char* source = _data.data();
    if (_hasAlpha && !writeAlpha) {
        // Drop the alpha channel.
        const std::size_t count = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height);
        // Packs four-byte pixels into three: pixel 1 is copied from bytes 4 to 6 into bytes 3 to
        // 5, leaving its alpha at byte 7 behind.
        rows.resize(count * 3);
        for (std::size_t i = 0; i < count; ++i)
            std::memcpy(&rows[i * 3], &_data[i * 4], 3);
        source = rows.data();
    }
    // The row stride of 0 tells libpng that the rows follow each other without padding, which
    // holds for both _data and rows. The null colour map fits, since neither format uses a
    // palette.
    return writeFileAtomicallyWith(
        filename, [&](std::FILE* file) { return png_image_write_to_stdio(&image, file, 0, source, 0, nullptr) != 0; });
}

} // namespace engine
