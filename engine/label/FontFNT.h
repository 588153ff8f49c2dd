#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/label/Font.h"

namespace engine {

// A bitmap font in the text .fnt format: "common" gives the line height
// and the page size, "page id= file=" names each page image (relative to
// the .fnt file), "char id= x= y= width= height= xoffset= yoffset=
// xadvance= page=" places each glyph, "kerning first= second= amount=".
class FontFNT : public Font {
public:
    // Null (logged) when the file is missing, has no common line, or a page image cannot be loaded.
    static FontFNT* getOrCreate(const std::string& fntPath, const Vec2& imageOffset = Vec2::ZERO);
    static void purgeCache();
    // Parses the text; false when it has no usable common line.
    bool parse(const std::string& text);

    ~FontFNT() override;

    bool glyph(uint32_t codePoint, GlyphInfo* info) override;
    float kerning(uint32_t left, uint32_t right) override;
    float lineHeight() const override { return _lineHeight; }
    Texture2D* page(int index) const override;
    const std::vector<std::string>& pageFiles() const { return _pageFiles; }

private:
    FontFNT() = default;

    float _lineHeight = 0.0f;
    float _base = 0.0f;
    Vec2 _imageOffset;
    std::unordered_map<uint32_t, GlyphInfo> _glyphs;
    std::unordered_map<uint64_t, float> _kernings;
    std::vector<std::string> _pageFiles;
    std::vector<Texture2D*> _pages;
};

} // namespace engine
