#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/label/Font.h"

namespace engine {

// What a text .fnt file says: "common" gives the line height and base,
// "page id= file=" names each page image, "char id= x= y= width= height=
// xoffset= yoffset= xadvance= page=" places each glyph, "kerning first=
// second= amount=" adjusts a pair. Other lines and keys are ignored.
struct FNTDescription {
    float lineHeight = 0.0f;
    float base = 0.0f;
    std::unordered_map<uint32_t, GlyphInfo> glyphs;
    std::unordered_map<uint64_t, float> kernings; // (first << 32) | second
    std::vector<std::string> pageFiles;           // by page id, 0..255
};

// False when the text has no common line with a positive line height.
// Glyph rectangles are moved by imageOffset.
bool parseFNT(const std::string& text, const Vec2& imageOffset, FNTDescription* out);

} // namespace engine
