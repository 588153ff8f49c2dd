#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

class Texture2D;

// Where one glyph is and how it sits on the line. Offsets are in points:
// x from the pen, y from the top of the line down to the glyph's top.
struct GlyphInfo {
    bool hasImage = false; // false for blanks: they only advance
    int page = 0;
    Rect textureRect; // pixels in the page
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float advance = 0.0f;
};

// A source of glyphs: metrics for layout, and pages of glyph images.
class Font : public Ref {
public:
    // False for a character the font cannot show at all.
    virtual bool glyph(uint32_t codePoint, GlyphInfo* info) = 0;
    virtual float kerning(uint32_t left, uint32_t right) { return 0.0f; }
    virtual float lineHeight() const = 0;
    virtual Texture2D* page(int index) const = 0;
    // Pages hold only coverage (alpha), tinted by the vertex colour.
    virtual bool pagesAreAlphaOnly() const { return false; }
};

// Counts the purges of the font caches: a font pointer kept from a look-up
// is looked up again once this moved.
inline unsigned& fontCachePurges() {
    static unsigned purges = 0;
    return purges;
}

// UTF-8 to code points into *out (its storage reused); a broken sequence
// gives U+FFFD for its first byte.
void decodeUtf8(const std::string& text, std::vector<uint32_t>* out);

} // namespace engine
