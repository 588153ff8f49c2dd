#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"

namespace engine {

class GLProgram;
class Image;

// A texture as the engine keeps it: pixel size, format and sampling state.
// Headless, so no GL object is made; the pixels stay with the image that
// the texture was made from.
class Texture2D : public Ref {
public:
    enum class PixelFormat {
        AUTO, BGRA8888, RGBA8888, RGB888, RGB565, A8, I8, AI88, RGBA4444, RGB5A1,
        PVRTC4, PVRTC4A, PVRTC2, PVRTC2A, ETC, S3TC_DXT1, S3TC_DXT3, S3TC_DXT5,
        ATC_RGB, ATC_EXPLICIT_ALPHA, ATC_INTERPOLATED_ALPHA,
        DEFAULT = AUTO, NONE = -1
    };

    Texture2D() = default;
    ~Texture2D() override;

    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // Text textures: the size is the given dimensions, or an estimate from
    // the font size when they are zero (no font rasteriser here).
    bool initWithString(const char* text, const FontDefinition& definition);
    bool initWithString(const char* text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(0, 0), TextHAlignment hAlignment = TextHAlignment::CENTER,
                        TextVAlignment vAlignment = TextVAlignment::TOP);

    void drawAtPoint(const Vec2& point) { ++_drawCount; }
    void drawInRect(const Rect& rect) { ++_drawCount; }
    unsigned int getDrawCount() const { return _drawCount; }

    void generateMipmap() { _hasMipmaps = true; }
    bool hasMipmaps() const { return _hasMipmaps; }
    void releaseGLTexture() { _name = 0; }
    void setAliasTexParameters() { _antialias = false; }
    void setAntiAliasTexParameters() { _antialias = true; }
    bool isAntialias() const { return _antialias; }

    unsigned int getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }
    unsigned int getBitsPerPixelForFormat(PixelFormat format) const;
    const char* getStringForFormat() const;
    std::string getDescription() const;

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    unsigned int getName() const { return _name; }
    Size getContentSize() const;
    const Size& getContentSizeInPixels() const { return _contentSize; }
    float getMaxS() const { return _maxS; }
    void setMaxS(float maxS) { _maxS = maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxT(float maxT) { _maxT = maxT; }
    bool hasPremultipliedAlpha() const { return _premultipliedAlpha; }

    GLProgram* getGLProgram() const { return _program; }
    void setGLProgram(GLProgram* program);

    // What initWithString was given, for callers that lay text out.
    const std::string& getText() const { return _text; }
    TextHAlignment getTextHAlignment() const { return _hAlignment; }
    TextVAlignment getTextVAlignment() const { return _vAlignment; }
    // The image the pixels came from (retained), null for text textures.
    Image* getImage() const { return _image; }

private:
    void setSize(int wide, int high);

    PixelFormat _pixelFormat = PixelFormat::NONE;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    unsigned int _name = 0;
    Size _contentSize;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    bool _hasMipmaps = false;
    bool _premultipliedAlpha = false;
    bool _antialias = true;
    unsigned int _drawCount = 0;
    GLProgram* _program = nullptr;
    Image* _image = nullptr;
    std::string _text;
    TextHAlignment _hAlignment = TextHAlignment::CENTER;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
};

} // namespace engine
