#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"

namespace engine {

class GLProgram;
class Image;

// A GL texture: pixel size, format and sampling state. Pixels are uploaded
// with premultiplied alpha; the name is the GL texture name (0 while there
// is no GL context, where the pixels stay with the image only).
class Texture2D : public Ref {
public:
    enum class PixelFormat {
        AUTO,
        BGRA8888,
        RGBA8888,
        RGB888,
        RGB565,
        A8,
        I8,
        AI88,
        RGBA4444,
        RGB5A1,
        PVRTC4,
        PVRTC4A,
        PVRTC2,
        PVRTC2A,
        ETC,
        S3TC_DXT1,
        S3TC_DXT3,
        S3TC_DXT5,
        ATC_RGB,
        ATC_EXPLICIT_ALPHA,
        ATC_INTERPOLATED_ALPHA,
        DEFAULT = AUTO,
        NONE = -1
    };

    Texture2D() = default;
    ~Texture2D() override;

    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    // False (logged) for an empty image or one past the GL size limit.
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // Raw pixels, bottom row last as GL reads them: RGBA8888, RGB888, A8 or
    // AI88. premultiplied tells whether RGBA data already is.
    bool initWithData(const void* data, std::size_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize, bool premultiplied = true);
    // Replaces a rectangle of the pixels (same format as the texture).
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    // Text textures: the size is the given dimensions, or an estimate from
    // the font size when they are zero (no font rasteriser here).
    bool initWithString(const char* text, const FontDefinition& definition);
    bool initWithString(const char* text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(0, 0), TextHAlignment hAlignment = TextHAlignment::CENTER,
                        TextVAlignment vAlignment = TextVAlignment::TOP);

    // Draws the texture at once with the current model-view (inside custom drawing).
    void drawAtPoint(const Vec2& point);
    void drawInRect(const Rect& rect);
    unsigned int getDrawCount() const { return _drawCount; }

    void generateMipmap();
    bool hasMipmaps() const { return _hasMipmaps; }
    void releaseGLTexture();
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    bool isAntialias() const { return _antialias; }
    struct TexParams {
        unsigned int minFilter;
        unsigned int magFilter;
        unsigned int wrapS;
        unsigned int wrapT;
    };
    void setTexParameters(const TexParams& texParams);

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

    // The largest width or height GL accepts (0 without GL).
    static int getMaxTextureSize();

private:
    void setSize(int wide, int high);
    bool upload(const unsigned char* pixels, PixelFormat format, int wide, int high);
    void applyFilters();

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
