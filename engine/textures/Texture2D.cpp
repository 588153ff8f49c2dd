/*
 * Turns pixel data into a GL texture and keeps its sampling state. Images and raw data both pass
 * through upload, after straight-alpha RGBA has been premultiplied; upload makes the GL name on
 * first use, and sizes are recorded only once it succeeds. The filter flags live in the object,
 * and applyFilters translates them into GL parameters whenever the pixels or a flag change.
 * Without a GL context, initialising from valid input still succeeds and _name stays 0, which is
 * why code that touches an existing texture tests both.
 */
#include "engine/textures/Texture2D.h"

#include <GL/glew.h>

#include <cstdio>
#include <vector>

#include "engine/base/RefOwnership.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/textures/Image.h"

namespace engine {

namespace {
// Shared by all textures and read by the one-argument initWithImage. DEFAULT equals AUTO, so until
// it is set a texture reports its image's own format.
Texture2D::PixelFormat g_defaultAlphaPixelFormat = Texture2D::PixelFormat::DEFAULT;

// Size is in bits, not bytes, because the block-compressed formats take only 2 or 4 per pixel.
struct FormatInfo {
    Texture2D::PixelFormat format;
    unsigned int bits;
    const char* name;
};

// AUTO and NONE have no row on purpose of lookup: findFormat gives null for them, and callers
// answer 0 bits or an empty name.
const FormatInfo kFormats[] = {
    {Texture2D::PixelFormat::BGRA8888, 32, "BGRA8888"},
    {Texture2D::PixelFormat::RGBA8888, 32, "RGBA8888"},
    {Texture2D::PixelFormat::RGB888, 24, "RGB888"},
    {Texture2D::PixelFormat::RGB565, 16, "RGB565"},
    {Texture2D::PixelFormat::A8, 8, "A8"},
    {Texture2D::PixelFormat::I8, 8, "I8"},
    {Texture2D::PixelFormat::AI88, 16, "AI88"},
    {Texture2D::PixelFormat::RGBA4444, 16, "RGBA4444"},
    {Texture2D::PixelFormat::RGB5A1, 16, "RGB5A1"},
    {Texture2D::PixelFormat::PVRTC4, 4, "PVRTC4"},
    {Texture2D::PixelFormat::PVRTC4A, 4, "PVRTC4A"},
    {Texture2D::PixelFormat::PVRTC2, 2, "PVRTC2"},
    {Texture2D::PixelFormat::PVRTC2A, 2, "PVRTC2A"},
    {Texture2D::PixelFormat::ETC, 4, "ETC"},
    {Texture2D::PixelFormat::S3TC_DXT1, 4, "S3TC_DXT1"},
    {Texture2D::PixelFormat::S3TC_DXT3, 8, "S3TC_DXT3"},
    {Texture2D::PixelFormat::S3TC_DXT5, 8, "S3TC_DXT5"},
    {Texture2D::PixelFormat::ATC_RGB, 4, "ATC_RGB"},
    {Texture2D::PixelFormat::ATC_EXPLICIT_ALPHA, 8, "ATC_EXPLICIT_ALPHA"},
    {Texture2D::PixelFormat::ATC_INTERPOLATED_ALPHA, 8, "ATC_INTERPOLATED_ALPHA"},
};

const FormatInfo* findFormat(Texture2D::PixelFormat format) {
    for (const auto& info : kFormats)
        if (info.format == format)
            return &info;
    return nullptr;
}

struct GLFormat {
    GLenum format;
    int bytesPerPixel;
};

// Covers the formats with one byte per channel, which is what GL_UNSIGNED_BYTE in the upload calls
// relies on. For the others it returns false and leaves out untouched, so callers must check
// before using it.
bool glFormatFor(Texture2D::PixelFormat format, GLFormat* out) {
    switch (format) {
        case Texture2D::PixelFormat::RGBA8888:
            *out = {GL_RGBA, 4};
            return true;
        case Texture2D::PixelFormat::RGB888:
            *out = {GL_RGB, 3};
            return true;
        case Texture2D::PixelFormat::A8:
            *out = {GL_ALPHA, 1};
            return true;
        case Texture2D::PixelFormat::I8:
            *out = {GL_LUMINANCE, 1};
            return true;
        case Texture2D::PixelFormat::AI88:
            *out = {GL_LUMINANCE_ALPHA, 2};
            return true;
        default:
            return false;
    }
}

// Colour times alpha, rounded, for RGBA rows.
std::vector<unsigned char> premultiplied(const unsigned char* rgba, std::size_t pixels) {
    // Works on a copy, so the caller's pixels stay as they were.
    std::vector<unsigned char> out(rgba, rgba + pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char* p = &out[i * 4];
        const unsigned a = p[3];
        // Adding 127 rounds to the nearest value: colour 100 with alpha 129 gives 12900, plus 127
        // is 13027, divided by 255 is 51, where plain division would give 50. Alpha 255 leaves a
        // colour unchanged and alpha 0 makes it 0.
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>((p[c] * a + 127) / 255);
    }
    return out;
}
} // namespace

int Texture2D::getMaxTextureSize() {
    if (!GL::isContextAvailable())
        return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// Gives back the GL texture and the references held on the program and the image.
Texture2D::~Texture2D() {
    releaseGLTexture();
    if (_program)
        _program->release();
    if (_image)
        _image->release();
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { g_defaultAlphaPixelFormat = format; }

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

// Treats the whole texture as content, so both coordinates run to 1. initWithData narrows this
// afterwards.
void Texture2D::setSize(int wide, int high) {
    _pixelsWide = wide;
    _pixelsHigh = high;
    _contentSize = Size(static_cast<float>(wide), static_cast<float>(high));
    _maxS = 1.0f;
    _maxT = 1.0f;
}

// Expects tightly packed rows, already premultiplied where that applies. Null pixels are allowed
// with GL and reserve storage with undefined contents.
bool Texture2D::upload(const unsigned char* pixels, PixelFormat format, int wide, int high) {
    if (!GL::isContextAvailable())
        return true; // headless: the texture keeps its size, no GL object
    GLFormat glFormat;
    if (!glFormatFor(format, &glFormat)) {
        engine::log("Texture2D: pixel format %s cannot be uploaded", getStringForFormat());
        return false;
    }
    const int limit = getMaxTextureSize();
    if (wide <= 0 || high <= 0 || wide > limit || high > limit) {
        engine::log("Texture2D: %dx%d is past the GL size limit of %d", wide, high, limit);
        return false;
    }
    // An existing name is reused, so loading new pixels into a texture keeps its GL name.
    if (_name == 0)
        glGenTextures(1, &_name);
    GL::bindTexture2D(_name);
    // Rows have no padding. With GL's default alignment of 4, a 5-pixel RGB row would be read as
    // 16 bytes instead of 15 and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat.format), wide, high, 0, glFormat.format,
                 GL_UNSIGNED_BYTE, pixels);
    // Only level 0 was replaced, so any smaller levels no longer match. Clearing the flag before
    // applyFilters selects a filter that does not use them until generateMipmap runs again.
    _hasMipmaps = false;
    applyFilters();
    return true;
}

void Texture2D::applyFilters() {
    if (!_name || !GL::isContextAvailable())
        return;
    GL::bindTexture2D(_name);
    const GLint mag = _antialias ? GL_LINEAR : GL_NEAREST;
    // A mipmap filter is chosen only once the levels exist; without them GL would treat the
    // texture as incomplete. Magnification has no mipmap variants, so mag stays plain.
    const GLint min = _hasMipmaps ? (_antialias ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Goes straight to GL and leaves _antialias alone. The next applyFilters, from an upload,
// generateMipmap or either alias setter, overwrites these values, so custom parameters belong
// after those calls.
void Texture2D::setTexParameters(const TexParams& texParams) {
    if (!_name || !GL::isContextAvailable())
        return;
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams.wrapT));
}

// The flag is kept even when there is no GL texture yet, and the next upload applies it.
void Texture2D::setAliasTexParameters() {
    _antialias = false;
    applyFilters();
}

void Texture2D::setAntiAliasTexParameters() {
    _antialias = true;
    applyFilters();
}

// Call it after the pixels are in place, since a GL upload clears the flag again. Filters are set
// once more at the end to switch minification to the mipmap variant.
void Texture2D::generateMipmap() {
    _hasMipmaps = true;
    if (!_name || !GL::isContextAvailable())
        return;
    GL::bindTexture2D(_name);
    glGenerateMipmap(GL_TEXTURE_2D);
    applyFilters();
}

void Texture2D::releaseGLTexture() {
    if (_name)
        GL::deleteTexture(_name);
    // Zero makes a second call harmless and lets a later upload create a fresh name.
    _name = 0;
}

// Null data is accepted whatever dataLen says and reserves an empty texture, to be filled through
// updateWithData. contentSize may be smaller than the pixel size when the picture occupies only
// part of the texture.
bool Texture2D::initWithData(const void* data, std::size_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& contentSize, bool premultipliedData) {
    GLFormat glFormat;
    if (pixelsWide <= 0 || pixelsHigh <= 0 || !glFormatFor(pixelFormat, &glFormat))
        return false;
    // Widened before multiplying so that large sides do not overflow int. A 100 by 50 AI88 texture
    // needs 100 * 50 * 2 = 10000 bytes; extra input is ignored.
    const std::size_t needed =
        static_cast<std::size_t>(pixelsWide) * static_cast<std::size_t>(pixelsHigh) * glFormat.bytesPerPixel;
    if (data && dataLen < needed)
        return false;
    _pixelFormat = pixelFormat;
    // Declared outside the branch because pixels may point into it until upload returns.
    std::vector<unsigned char> converted;
    const auto* pixels = static_cast<const unsigned char*>(data);
    if (pixels && pixelFormat == PixelFormat::RGBA8888 && !premultipliedData) {
        converted = premultiplied(pixels, needed / 4);
        pixels = converted.data();
    }
    if (!upload(pixels, pixelFormat, pixelsWide, pixelsHigh))
        return false;
    setSize(pixelsWide, pixelsHigh);
    // Has to follow setSize, which resets the content size and both coordinates. Content 100 wide
    // in a texture 128 wide gives _maxS = 0.78125.
    _contentSize = contentSize;
    _maxS = contentSize.width / static_cast<float>(pixelsWide);
    _maxT = contentSize.height / static_cast<float>(pixelsHigh);
    _premultipliedAlpha = true;
    return true;
}

// Needs a live GL texture, so unlike the init functions it returns false without a context. Rows
// must be tightly packed, and RGBA data must already be premultiplied, as nothing is converted
// here.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    GLFormat glFormat;
    if (!data || !_name || !GL::isContextAvailable() || !glFormatFor(_pixelFormat, &glFormat))
        return false;
    // The rectangle must lie wholly inside: on a texture 64 wide, offset 60 with width 5 reaches
    // 65 and is refused rather than clipped.
    if (offsetX < 0 || offsetY < 0 || width <= 0 || height <= 0 || offsetX + width > _pixelsWide ||
        offsetY + height > _pixelsHigh)
        return false;
    GL::bindTexture2D(_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, glFormat.format, GL_UNSIGNED_BYTE, data);
    return true;
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, g_defaultAlphaPixelFormat); }

// The requested format is what the getters and the bits-per-pixel figure report. What goes to GL
// is chosen separately, from whether the image has alpha.
bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0)
        return false;
    // AUTO keeps what the image holds.
    _pixelFormat = (format == PixelFormat::AUTO || format == PixelFormat::NONE) ? image->getRenderFormat() : format;
    // The pixels go up as the image holds them, colour premultiplied by alpha.
    const PixelFormat uploaded = image->hasAlpha() ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    const std::vector<unsigned char>& data = image->getData();
    std::vector<unsigned char> converted;
    const unsigned char* pixels = data.data();
    // Without a context upload ignores the pixels, so the copy is spared.
    if (image->hasAlpha() && !image->hasPremultipliedAlpha() && GL::isContextAvailable()) {
        converted = premultiplied(pixels, data.size() / 4);
        pixels = converted.data();
    }
    if (!upload(pixels, uploaded, image->getWidth(), image->getHeight()))
        return false;
    // Done only after a successful upload, so a refused image does not replace the one already
    // held.
    assignRetained(_image, image);
    _premultipliedAlpha = true;
    setSize(image->getWidth(), image->getHeight());
    return true;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& definition) {
    return initWithString(text, definition._fontName, static_cast<float>(definition._fontSize), definition._dimensions,
                          definition._alignment, definition._vertAlignment);
}

// Gives 0 for a format missing from the table, such as AUTO or NONE.
unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format) const {
    const FormatInfo* info = findFormat(format);
    return info ? info->bits : 0;
}

const char* Texture2D::getStringForFormat() const {
    const FormatInfo* info = findFormat(_pixelFormat);
    return info ? info->name : "";
}

std::string Texture2D::getDescription() const {
    char text[160];
    std::snprintf(text, sizeof text, "<Texture2D | Name = %u | Dimensions = %d x %d | Coordinates = (%.2f, %.2f)>",
                  _name, _pixelsWide, _pixelsHigh, _maxS, _maxT);
    return text;
}

Size Texture2D::getContentSize() const { return _contentSize; }

void Texture2D::setGLProgram(GLProgram* program) { assignRetained(_program, program); }

} // namespace engine
