#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/label/Font.h"

namespace engine {

// Glyphs of a TrueType face at one pixel size (and outline width),
// rasterised by FreeType on demand into alpha pages of 512 x 512 shared
// by every label of that font, size and outline.
class FontFreeType : public Font {
public:
    // The font for a TTF path or a system font name (names that are no
    // readable file map to the bundled DejaVu Sans). Null for a missing TTF
    // path or a file FreeType cannot read.
    static FontFreeType* getOrCreate(const std::string& fontNameOrPath, float size, int outline = 0);
    // The face used for system fonts: next to the executable, else Debian's.
    static std::string defaultFontPath();
    static void purgeCache();

    ~FontFreeType() override;

    bool glyph(uint32_t codePoint, GlyphInfo* info) override;
    float kerning(uint32_t left, uint32_t right) override;
    float lineHeight() const override { return _lineHeight; }
    float ascender() const { return _ascender; }
    Texture2D* page(int index) const override;
    bool pagesAreAlphaOnly() const override { return true; }
    // The coverage bitmap of one glyph (for text rendered on the CPU).
    bool glyphBitmap(uint32_t codePoint, std::vector<unsigned char>* coverage, int* width, int* height);

private:
    FontFreeType() = default;
    bool load(const std::string& path, float size, int outline);
    bool addToPage(const unsigned char* coverage, int width, int height, int pitch, GlyphInfo* info);
    bool rasterise(uint32_t codePoint, GlyphInfo* info, std::vector<unsigned char>* pixels, int* width, int* height);

    void* _face = nullptr;    // FT_Face
    void* _stroker = nullptr; // FT_Stroker when outlined
    int _outline = 0;
    float _lineHeight = 0.0f;
    float _ascender = 0.0f;
    std::unordered_map<uint32_t, GlyphInfo> _glyphs;
    std::unordered_map<uint32_t, bool> _missing;
    std::unordered_map<uint64_t, float> _kernings; // by (left << 32 | right)
    std::vector<Texture2D*> _pages;
    std::vector<std::vector<unsigned char>> _pagePixels;
    int _penX = 0, _penY = 0, _rowHeight = 0;
};

} // namespace engine
