// Text textures: the text laid out with FreeType and drawn white on the
// CPU (colour and alpha both the glyph coverage, so premultiplied).
#include <algorithm>
#include <cmath>

#include "engine/label/FontFreeType.h"
#include "engine/label/TextLayout.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// Returns false before any pixels are made if the font is missing, the text is empty or the block
// has no area; _text and the alignments are already stored by then.
bool Texture2D::initWithString(const char* text, const std::string& fontName, float fontSize, const Size& dimensions,
                               TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _text = text ? text : "";
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    FontFreeType* font = FontFreeType::getOrCreate(fontName, fontSize);
    if (!font || _text.empty())
        return false;
    TextLayoutParams params;
    // One width both wraps and fixes the box; at 0 the text breaks only at its own line breaks and
    // sets the texture's width.
    params.wrapWidth = dimensions.width;
    params.boxWidth = dimensions.width;
    params.boxHeight = dimensions.height;
    params.hAlignment = hAlignment;
    params.vAlignment = vAlignment;
    const TextLayout layout = layoutText(font, _text, params);
    const int wide = static_cast<int>(std::ceil(layout.size.width));
    const int high = static_cast<int>(std::ceil(layout.size.height));
    if (wide <= 0 || high <= 0)
        return false;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high) * 4, 0);
    std::vector<unsigned char> coverage;
    for (const PlacedGlyph& placed : layout.glyphs) {
        int w = 0, h = 0;
        if (!placed.glyph.hasImage || !font->glyphBitmap(placed.codePoint, &coverage, &w, &h))
            continue;
        // layoutText has already rounded x, so the cast loses nothing.
        const int left = static_cast<int>(placed.box.origin.x);
        // Rows go top first; the layout measures from the bottom.
        const int top = high - static_cast<int>(std::lround(placed.box.origin.y + placed.box.size.height));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int px = left + x, py = top + y;
                if (px < 0 || py < 0 || px >= wide || py >= high)
                    continue; // glyphs past a fixed box are cut
                unsigned char* p = &rgba[(static_cast<std::size_t>(py) * wide + static_cast<std::size_t>(px)) * 4];
                // Overlapping glyphs keep the stronger coverage; plain assignment would let the
                // empty corner of one bitmap erase its neighbour. Reading p[3] is enough because
                // all four channels hold the same value.
                const unsigned char c = std::max(p[3], coverage[static_cast<std::size_t>(y) * w + x]);
                p[0] = p[1] = p[2] = p[3] = c;
            }
    }
    return initWithData(rgba.data(), rgba.size(), PixelFormat::RGBA8888, wide, high,
                        Size(static_cast<float>(wide), static_cast<float>(high)), true);
}

} // namespace engine
