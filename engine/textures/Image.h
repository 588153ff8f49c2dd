#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// A decoded image: 8-bit RGB or RGBA rows, top row first. PNG files are read
// and written with libpng, JPEG files (recognised by content, written for
// .jpg and .jpeg names) with libjpeg; other formats are refused.
class Image : public Ref {
public:
    enum class Format { JPG, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNKNOWN };

    Image() = default;

    // PNG and JPEG images larger than this a side are refused before any
    // pixel memory is taken (at most 16384 * 16384 * 4 bytes, 1 GiB).
    static constexpr int kMaxSide = 16384;

    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    // The path goes through the file layer's search paths.
    bool initWithImageFile(const std::string& path);
    bool initWithImageData(const unsigned char* data, std::size_t size);
    // Raw 8-bit RGBA (bitsPerComponent 8, four channels) rows, top row first.
    bool initWithRawData(const unsigned char* data, std::size_t size, int width, int height, int bitsPerComponent,
                         bool preMulti = false);
    // PNG, or JPEG for names ending in ".jpg" or ".jpeg" (always RGB); isToRGB drops PNG's alpha.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getBitPerPixel() const { return _hasAlpha ? 32 : 24; }
    int getNumberOfMipmaps() const { return _width > 0 ? 1 : 0; }
    bool hasAlpha() const { return _hasAlpha; }
    bool hasPremultipliedAlpha() const { return _premultipliedAlpha; }
    bool isCompressed() const { return false; }
    Format getFileType() const { return _fileType; }
    Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
    const std::vector<unsigned char>& getData() const { return _data; }
    const std::string& getFilePath() const { return _filePath; }
    // Why the last init refused its data ("" after a success).
    const std::string& getDecodeProblem() const { return _decodeProblem; }

private:
    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
    bool _premultipliedAlpha = false;
    Format _fileType = Format::UNKNOWN;
    Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
    std::string _filePath;
    std::string _decodeProblem;
};

} // namespace engine
