#include "engine/label/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Line = std::vector<uint32_t>;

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
        if (!line.empty()) {
            out->push_back(line);
            line.clear();
        }
        if (m.width(word) <= limit)
            line = word;
        else
            pushChars(word);
    }
    out->push_back(line);
}

} // namespace

TextLayout layoutText(Font* font, const std::string& text, const TextLayoutParams& params) {
    TextLayout layout;
    if (text.empty())
        return layout;
    Measurer m{font, params};
    const float limit = params.wrapWidth;
    std::vector<Line> paragraphs(1);
    for (uint32_t cp : decodeUtf8(text)) {
        if (cp == '\n')
            paragraphs.emplace_back();
        else if (cp != '\r')
            paragraphs.back().push_back(cp);
    }
    std::vector<Line> lines;
    for (const Line& paragraph : paragraphs)
        wrapParagraph(m, paragraph, limit, params.breakWithoutSpace, &lines);

    const float lineHeight =
        params.lineHeight > 0.0f ? params.lineHeight : (font ? font->lineHeight() : params.fallbackAdvance / 0.6f);
    std::vector<float> widths;
    float widest = 0.0f;
    for (const Line& line : lines) {
        widths.push_back(m.width(line));
        widest = std::max(widest, widths.back());
    }
    layout.lines = static_cast<int>(lines.size());
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    layout.size = Size(params.boxWidth > 0.0f ? params.boxWidth : std::ceil(widest),
                       params.boxHeight > 0.0f ? params.boxHeight : std::ceil(textHeight));

    float top = layout.size.height;
    if (params.boxHeight > 0.0f) {
        if (params.vAlignment == TextVAlignment::CENTER)
            top -= (layout.size.height - textHeight) / 2.0f;
        else if (params.vAlignment == TextVAlignment::BOTTOM)
            top -= layout.size.height - textHeight;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float pen = 0.0f;
        if (params.hAlignment == TextHAlignment::CENTER)
            pen = (layout.size.width - widths[i]) / 2.0f;
        else if (params.hAlignment == TextHAlignment::RIGHT)
            pen = layout.size.width - widths[i];
        pen = std::floor(pen);
        const float lineTop = std::floor(top - lineHeight * static_cast<float>(i) + 0.5f);
        uint32_t previous = 0;
        for (uint32_t cp : lines[i]) {
            GlyphInfo info;
            if (!m.glyph(cp, &info))
                continue;
            if (font && previous)
                pen += font->kerning(previous, cp);
            PlacedGlyph placed;
            placed.codePoint = cp;
            placed.glyph = info;
            placed.penX = pen;
            placed.lineTop = lineTop;
            placed.box = Rect(std::round(pen + info.offsetX), lineTop - info.offsetY - info.height, info.width,
                              info.height);
            layout.glyphs.push_back(placed);
            pen += info.advance + params.additionalKerning;
            previous = cp;
        }
    }
    return layout;
}

} // namespace engine
