#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/label/Font.h"

namespace engine {

// What shapes a block of text: the width that wraps it (0: only line
// breaks do), a fixed box (0: the text's own size), alignment and spacing.
struct TextLayoutParams {
    float wrapWidth = 0.0f;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;
    TextHAlignment hAlignment = TextHAlignment::LEFT;
    TextVAlignment vAlignment = TextVAlignment::TOP;
    bool breakWithoutSpace = false;
    float lineHeight = 0.0f; // 0: the font's
    float additionalKerning = 0.0f;
    float fallbackAdvance = 0.0f; // for fonts that are missing altogether
};

// One glyph placed in the block: its image's box, origin at the bottom left.
struct PlacedGlyph {
    uint32_t codePoint = 0;
    GlyphInfo glyph;
    float penX = 0.0f;    // where the pen stood (outline glyphs are placed from it)
    float lineTop = 0.0f; // the top of its line
    Rect box;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    int lines = 0;
    Size size;
};

// Lays text out with the font's advances and kerning: line breaks, then
// greedy wrapping at spaces (or anywhere with breakWithoutSpace; a word
// longer than a line breaks where it must). A null font advances every
// character by fallbackAdvance.
// Into *out, whose buffers are reused: a label whose text changes lays out
// without allocating once they have grown.
void layoutText(Font* font, const std::string& text, const TextLayoutParams& params, TextLayout* out);
inline TextLayout layoutText(Font* font, const std::string& text, const TextLayoutParams& params) {
    TextLayout layout;
    layoutText(font, text, params, &layout);
    return layout;
}

} // namespace engine
