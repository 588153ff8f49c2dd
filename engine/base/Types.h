/*
 * Plain value types shared across the engine: colours, blend factors, text alignment, font
 * settings and the accelerometer sample. They mostly hold data with preset start values. Colours
 * convert between byte channels (0 to 255) and float channels (0 to 1), and these conversions are
 * explicit, so a change of form shows at the call.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Geometry.h"

namespace engine {

// Declared ahead because Color3B names both types in its constructors before either is complete,
// so those two constructors cannot read the fields inline.
struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 0, g = 0, b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
    explicit Color3B(const Color4B& color);
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    // A default Color4B has alpha 0 and is fully transparent, whereas one made from a Color3B is
    // opaque unless another alpha is passed.
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
    explicit Color4B(const Color3B& color, uint8_t alpha = 255) : r(color.r), g(color.g), b(color.b), a(alpha) {}
    explicit Color4B(const Color4F& color);

    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

struct Color4F {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
    // Byte 51 becomes 0.2 and 255 becomes exactly 1. The divisor must be a float: integer division
    // would give 0 for every byte below 255. The alpha argument is already on the float scale and
    // is stored as it is.
    explicit Color4F(const Color3B& color, float alpha = 1.0f)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(alpha) {}
    explicit Color4F(const Color4B& color)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(color.a / 255.0f) {}

    // Exact float comparison: colours reached by different arithmetic can differ in the last bit
    // and compare unequal.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// GL blend factors, kept as plain numbers so the engine needs no GL header.
constexpr unsigned int BLEND_FACTOR_ZERO = 0;
constexpr unsigned int BLEND_FACTOR_ONE = 1;
constexpr unsigned int BLEND_FACTOR_SRC_ALPHA = 0x0302;
constexpr unsigned int BLEND_FACTOR_ONE_MINUS_SRC_ALPHA = 0x0303;

// With GL's default add equation the result is source * src + destination * dst. The start values
// replace the destination outright. With ONE and ONE_MINUS_SRC_ALPHA, a source alpha of 0.25 keeps
// 0.75 of the destination.
struct BlendFunc {
    unsigned int src = BLEND_FACTOR_ONE;
    unsigned int dst = BLEND_FACTOR_ZERO;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc DISABLE;                 // ONE, ZERO
    static const BlendFunc ALPHA_PREMULTIPLIED;     // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED; // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                // SRC_ALPHA, ONE
};

struct Tex2F {
    float u = 0.0f, v = 0.0f;
};

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

// Font set-up of a TTF label. The custom glyph text is owned here, so a
// configuration read from a script stays valid after the script string dies.
struct TTFConfig {
    std::string fontFilePath;
    int fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    std::string customGlyphs;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;

    TTFConfig() = default;
    // A null glyph pointer becomes an empty string, because building a std::string from null is
    // undefined. The constructor is not explicit, so a std::string path converts by itself to a
    // configuration of size 12 with dynamic glyphs.
    TTFConfig(const std::string& filePath, int size = 12, GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0)
        : fontFilePath(filePath), fontSize(size), glyphs(glyphCollection),
          customGlyphs(customGlyphCollection ? customGlyphCollection : ""), distanceFieldEnabled(useDistanceField),
          outlineSize(outline) {}
};

struct FontShadow {
    bool _shadowEnabled = false;
    Size _shadowOffset;
    float _shadowBlur = 0.0f;
    float _shadowOpacity = 0.0f;
};

struct FontStroke {
    bool _strokeEnabled = false;
    Color3B _strokeColor{0, 0, 0};
    // Kept beside the colour because Color3B has no alpha.
    uint8_t _strokeAlpha = 255;
    float _strokeSize = 0.0f;
};

struct FontDefinition {
    std::string _fontName;
    int _fontSize = 0;
    TextHAlignment _alignment = TextHAlignment::CENTER;
    TextVAlignment _vertAlignment = TextVAlignment::TOP;
    Size _dimensions;
    // Spelled out because a default Color3B is black.
    Color3B _fontFillColor{255, 255, 255};
    uint8_t _fontAlpha = 255;
    FontShadow _shadow;
    FontStroke _stroke;
    bool _enableWrap = true;
};

// One accelerometer sample.
struct Acceleration {
    double x = 0.0, y = 0.0, z = 0.0;
    double timestamp = 0.0;
};

} // namespace engine
