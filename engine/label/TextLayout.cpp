/*
 * Turns a UTF-8 string into glyphs with positions, in a block whose y axis points up. The text is
 * decoded and split at line breaks, each paragraph is wrapped if there is a limit, and each
 * resulting line is measured before anything is placed, because alignment and block size depend on
 * the widths. Wrapping measures through Measurer, while the final pass keeps its glyphs and
 * kerning so that placement needs no second lookup. The working buffers are shared by all layouts
 * on a thread, so a layout must finish before another starts there.
 */
#include "engine/label/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Line = std::vector<uint32_t>;

// Gives widths with or without a font; without one, each character is fallbackAdvance wide. It
// keeps a reference to the params, so it must not outlive them.
struct Measurer {
    Font* font;
    const TextLayoutParams& params;

    bool glyph(uint32_t cp, GlyphInfo* info) const {
        if (font)
            return font->glyph(cp, info);
        *info = GlyphInfo();
        info->advance = params.fallbackAdvance;
        return true;
    }

    // A previous of 0 means the start of a line and takes no kerning. A character the font lacks
    // adds nothing, not even the additional kerning.
    float advance(uint32_t previous, uint32_t cp) const {
        GlyphInfo info;
        if (!glyph(cp, &info))
            return 0.0f;
        const float kern = (font && previous) ? font->kerning(previous, cp) : 0.0f;
        return info.advance + kern + params.additionalKerning;
    }

    float width(const Line& line) const {
        float w = 0.0f;
        uint32_t previous = 0;
        for (uint32_t cp : line) {
            w += advance(previous, cp);
            previous = cp;
        }
        return w;
    }
};

// Appends at least one line to out, even for an empty paragraph, so blank lines in the text keep
// their height.
void wrapParagraph(const Measurer& m, const Line& paragraph, float limit, bool anywhere, std::vector<Line>* out) {
    if (limit <= 0.0f) {
        out->push_back(paragraph);
        return;
    }
    Line line;
    auto pushChars = [&](const Line& chars) {
        // Character by character: a line takes what fits, at least one.
        for (uint32_t cp : chars) {
            Line candidate = line;
            candidate.push_back(cp);
            // The whole candidate is measured again so that kerning counts. With advances of 10
            // and a limit of 25, "abcd" gives "ab" and "cd". The empty check lets a character
            // wider than the limit have its own line instead of pushing empty ones.
            if (!line.empty() && m.width(candidate) > limit) {
                out->push_back(line);
                line.assign(1, cp);
            } else {
                line = candidate;
            }
        }
    };
    if (anywhere) {
        pushChars(paragraph);
        out->push_back(line);
        return;
    }
    std::vector<Line> words(1);
    // Two spaces in a row make an empty word between them, which is how repeated spaces inside a
    // line survive the joining below. Leading spaces are lost, since no space is added to an empty
    // line.
    for (uint32_t cp : paragraph) {
        if (cp == ' ')
            words.emplace_back();
        else
            words.back().push_back(cp);
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Line& word = words[i];
        Line candidate = line;
        if (i > 0 && !line.empty())
            candidate.push_back(' ');
        candidate.insert(candidate.end(), word.begin(), word.end());
        if (m.width(candidate) <= limit) {
            line = candidate;
            continue;
        }
        // The word did not fit, so the line goes out and the space before the word is dropped.
        // With advances of 10 and a limit of 40, "ab cd" measures 50 and becomes "ab" and "cd".
        if (!line.empty()) {
            out->push_back(line);
            line.clear();
        }
        // A word too long for a line is split by characters; its tail stays in line, so the next
        // word may still join it.
        if (m.width(word) <= limit)
            line = word;
        else
            pushChars(word);
    }
    out->push_back(line);
}

// A run of code points in one of the scratch buffers.
struct LineSpan {
    std::size_t begin = 0, end = 0;
};

// One character of a line as measured: whether the font has it, its glyph,
// and the kerning the pen takes before it (from the last glyph placed).
struct MeasuredChar {
    uint32_t codePoint = 0;
    bool found = false;
    bool kerned = false; // after a glyph placed
    float kern = 0.0f;
    GlyphInfo glyph;
};

// The working buffers of layouts on this thread: they grow to the longest
// text laid out and are reused, so a changing text allocates nothing.
struct LayoutScratch {
    std::vector<uint32_t> codePoints; // the text without '\r'
    std::vector<LineSpan> paragraphs;
    std::vector<uint32_t> wrapped; // wrapped lines one after another
    std::vector<LineSpan> lines;
    std::vector<float> widths;
    std::vector<std::size_t> firstChars; // each line's first entry in chars
    std::vector<MeasuredChar> chars;
};

LayoutScratch& layoutScratch() {
    thread_local LayoutScratch scratch;
    return scratch;
}

// Measures a line and keeps what its placement needs: each glyph is looked
// up and each pair kerned once. The width kerns across a missing character
// as Measurer::width does; the pen kerns from the last glyph placed.
float measureLine(const Measurer& m, const uint32_t* codePoints, std::size_t count, std::vector<MeasuredChar>* chars) {
    float w = 0.0f;
    uint32_t previous = 0, previousPlaced = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t cp = codePoints[i];
        // Characters the font lacks get an entry too, with found left false, and the placing loop
        // skips them.
        chars->emplace_back();
        MeasuredChar& c = chars->back();
        c.codePoint = cp;
        c.found = m.glyph(cp, &c.glyph);
        if (c.found) {
            const float kern = (m.font && previous) ? m.font->kerning(previous, cp) : 0.0f;
            w += c.glyph.advance + kern + m.params.additionalKerning;
            c.kerned = m.font && previousPlaced;
            if (c.kerned)
                c.kern = previousPlaced == previous ? kern : m.font->kerning(previousPlaced, cp);
            previousPlaced = cp;
        }
        previous = cp;
    }
    return w;
}

} // namespace

void layoutText(Font* font, const std::string& text, const TextLayoutParams& params, TextLayout* out) {
    TextLayout& layout = *out;
    layout.glyphs.clear();
    layout.lines = 0;
    layout.size = Size();
    if (text.empty())
        return;
    Measurer m{font, params};
    const float limit = params.wrapWidth;
    LayoutScratch& s = layoutScratch();
    decodeUtf8(text, &s.codePoints);
    s.paragraphs.assign(1, LineSpan());
    std::size_t kept = 0;
    // Compacts in place: kept never passes the read position, so no unread character is
    // overwritten. "a\r\nb" leaves a and b at 0 and 1 with the spans [0, 1) and [1, 2); what lies
    // beyond kept is stale and no span covers it.
    for (uint32_t cp : s.codePoints) {
        if (cp == '\n') {
            s.paragraphs.back().end = kept;
            s.paragraphs.push_back(LineSpan{kept, kept});
        } else if (cp != '\r') {
            s.codePoints[kept++] = cp;
        }
    }
    s.paragraphs.back().end = kept;
    const uint32_t* lineChars = s.codePoints.data();
    if (limit <= 0.0f) {
        s.lines = s.paragraphs;
    } else {
        s.lines.clear();
        s.wrapped.clear();
        std::vector<Line> wrappedLines;
        for (const LineSpan& span : s.paragraphs) {
            wrappedLines.clear();
            wrapParagraph(m, Line(lineChars + span.begin, lineChars + span.end), limit, params.breakWithoutSpace,
                          &wrappedLines);
            for (const Line& line : wrappedLines) {
                s.lines.push_back(LineSpan{s.wrapped.size(), s.wrapped.size() + line.size()});
                s.wrapped.insert(s.wrapped.end(), line.begin(), line.end());
            }
        }
        // Taken only after the loop, because s.wrapped may move while it grows. The spans hold
        // indices for the same reason.
        lineChars = s.wrapped.data();
    }

    const float lineHeight =
        params.lineHeight > 0.0f ? params.lineHeight : (font ? font->lineHeight() : params.fallbackAdvance / 0.6f);
    s.widths.clear();
    s.firstChars.clear();
    s.chars.clear();
    float widest = 0.0f;
    for (const LineSpan& line : s.lines) {
        s.firstChars.push_back(s.chars.size());
        s.widths.push_back(measureLine(m, lineChars + line.begin, line.end - line.begin, &s.chars));
        widest = std::max(widest, s.widths.back());
    }
    // The extra entry closes the last line, so the placing loop can read firstChars[i + 1] for it.
    s.firstChars.push_back(s.chars.size());
    layout.lines = static_cast<int>(s.lines.size());
    const float textHeight = lineHeight * static_cast<float>(s.lines.size());
    layout.size = Size(params.boxWidth > 0.0f ? params.boxWidth : std::ceil(widest),
                       params.boxHeight > 0.0f ? params.boxHeight : std::ceil(textHeight));

    // In a box 100 high, text 40 high starts at 70 when centred and at 40 when at the bottom. Text
    // taller than the box gives a negative gap, so centred text starts above the box.
    float top = layout.size.height;
    if (params.boxHeight > 0.0f) {
        if (params.vAlignment == TextVAlignment::CENTER)
            top -= (layout.size.height - textHeight) / 2.0f;
        else if (params.vAlignment == TextVAlignment::BOTTOM)
            top -= layout.size.height - textHeight;
    }
    layout.glyphs.reserve(s.chars.size());
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        float pen = 0.0f;
        if (params.hAlignment == TextHAlignment::CENTER)
            pen = (layout.size.width - s.widths[i]) / 2.0f;
        else if (params.hAlignment == TextHAlignment::RIGHT)
            pen = layout.size.width - s.widths[i];
        // Lines start on whole units. A line wider than a fixed box gets a negative start when
        // centred or right-aligned: box 50 and width 61 give -5.5, then -6.
        pen = std::floor(pen);
        const float lineTop = std::floor(top - lineHeight * static_cast<float>(i) + 0.5f);
        for (std::size_t k = s.firstChars[i]; k < s.firstChars[i + 1]; ++k) {
            const MeasuredChar& c = s.chars[k];
            if (!c.found)
                continue;
            const GlyphInfo& info = c.glyph;
            if (c.kerned)
                pen += c.kern;
            layout.glyphs.emplace_back();
            PlacedGlyph& placed = layout.glyphs.back();
            placed.codePoint = c.codePoint;
            placed.glyph = info;
            placed.penX = pen;
            placed.lineTop = lineTop;
            placed.box =
                Rect(std::round(pen + info.offsetX), lineTop - info.offsetY - info.height, info.width, info.height);
            pen += info.advance + params.additionalKerning;
        }
    }
}

} // namespace engine
