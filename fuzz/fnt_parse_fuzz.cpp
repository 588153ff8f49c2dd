// libFuzzer target: arbitrary bytes as the text of a bitmap font (.fnt).
// Refusals are fine; reading past a line, a page id outside 0..255 or a
// glyph whose sizes disagree is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/label/FNTParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::FNTDescription font;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool usable = engine::parseFNT(text, engine::Vec2(1.0f, 2.0f), &font);
    if (usable && !(font.lineHeight > 0.0f))
        __builtin_trap();
    if (font.pageFiles.size() > 256)
        __builtin_trap();
    for (const auto& glyph : font.glyphs) {
        if (glyph.first > 0x10FFFF || glyph.second.page > 255 || glyph.second.page < -1)
            __builtin_trap();
        if (glyph.second.width != glyph.second.textureRect.size.width)
            __builtin_trap();
    }
    return 0;
}
