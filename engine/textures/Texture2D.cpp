#include "engine/textures/Texture2D.h"

#include <cstdio>

#include "engine/base/RefOwnership.h"
#include "engine/renderer/GLProgram.h"
#include "engine/textures/Image.h"

namespace engine {

namespace {
Texture2D::PixelFormat g_defaultAlphaPixelFormat = Texture2D::PixelFormat::DEFAULT;

struct FormatInfo {
    Texture2D::PixelFormat format;
    unsigned int bits;
    const char* name;
};

const FormatInfo kFormats[] = {
    {Texture2D::PixelFormat::BGRA8888, 32, "BGRA8888"}, {Texture2D::PixelFormat::RGBA8888, 32, "RGBA8888"},
    {Texture2D::PixelFormat::RGB888, 24, "RGB888"},     {Texture2D::PixelFormat::RGB565, 16, "RGB565"},
    {Texture2D::PixelFormat::A8, 8, "A8"},              {Texture2D::PixelFormat::I8, 8, "I8"},
    {Texture2D::PixelFormat::AI88, 16, "AI88"},         {Texture2D::PixelFormat::RGBA4444, 16, "RGBA4444"},
    {Texture2D::PixelFormat::RGB5A1, 16, "RGB5A1"},     {Texture2D::PixelFormat::PVRTC4, 4, "PVRTC4"},
    {Texture2D::PixelFormat::PVRTC4A, 4, "PVRTC4A"},    {Texture2D::PixelFormat::PVRTC2, 2, "PVRTC2"},
    {Texture2D::PixelFormat::PVRTC2A, 2, "PVRTC2A"},    {Texture2D::PixelFormat::ETC, 4, "ETC"},
    {Texture2D::PixelFormat::S3TC_DXT1, 4, "S3TC_DXT1"}, {Texture2D::PixelFormat::S3TC_DXT3, 8, "S3TC_DXT3"},
    {Texture2D::PixelFormat::S3TC_DXT5, 8, "S3TC_DXT5"}, {Texture2D::PixelFormat::ATC_RGB, 4, "ATC_RGB"},
    {Texture2D::PixelFormat::ATC_EXPLICIT_ALPHA, 8, "ATC_EXPLICIT_ALPHA"},
    {Texture2D::PixelFormat::ATC_INTERPOLATED_ALPHA, 8, "ATC_INTERPOLATED_ALPHA"},
};

const FormatInfo* findFormat(Texture2D::PixelFormat format) {
    for (const auto& info : kFormats)
        if (info.format == format)
            return &info;
    return nullptr;
}

unsigned int g_nextTextureName = 1;
} // namespace

Texture2D::~Texture2D() {
    if (_program)
        _program->release();
    if (_image)
        _image->release();
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { g_defaultAlphaPixelFormat = format; }

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

void Texture2D::setSize(int wide, int high) {
    _pixelsWide = wide;
    _pixelsHigh = high;
    _contentSize = Size(static_cast<float>(wide), static_cast<float>(high));
    _maxS = 1.0f;
    _maxT = 1.0f;
    _name = g_nextTextureName++;
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, g_defaultAlphaPixelFormat); }

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0)
        return false;
    assignRetained(_image, image);
    // AUTO keeps what the image holds.
    _pixelFormat = (format == PixelFormat::AUTO || format == PixelFormat::NONE) ? image->getRenderFormat() : format;
    _premultipliedAlpha = image->hasPremultipliedAlpha();
    setSize(image->getWidth(), image->getHeight());
    return true;
}

bool Texture2D::initWithString(const char* text, const FontDefinition& definition) {
    return initWithString(text, definition._fontName, static_cast<float>(definition._fontSize),
                          definition._dimensions, definition._alignment, definition._vertAlignment);
}

bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                               TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _text = text ? text : "";
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _pixelFormat = PixelFormat::RGBA8888;
    _premultipliedAlpha = true;
    int wide = static_cast<int>(dimensions.width);
    int high = static_cast<int>(dimensions.height);
    if (wide <= 0 || high <= 0) {
        // A rough advance of 0.6 em per byte and one line per text line.
        int lines = 1;
        std::size_t longest = 0, current = 0;
        for (char c : _text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else if (++current > longest) {
                longest = current;
            }
        }
        wide = static_cast<int>(longest * fontSize * 0.6f + 0.5f);
        high = static_cast<int>(lines * fontSize + 0.5f);
    }
    setSize(wide, high);
    return wide > 0 && high > 0;
}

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

void Texture2D::setGLProgram(GLProgram* program) {
    assignRetained(_program, program);
}

} // namespace engine
