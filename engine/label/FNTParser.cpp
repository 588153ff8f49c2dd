/*
 * Turns the text form of a bitmap font description into an FNTDescription. Each line is split into
 * key=value fields, its leading tag picks what is filled in, and values used as ids or indexes
 * pass a range check before they are cast. Lines with other tags are skipped, and a bad id drops
 * only its own line.
 */
#include "engine/label/FNTParser.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace engine {

namespace {

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fntFields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        // Every pass moves past a word or a pair, or leaves the loop, so malformed text cannot
        // stall it.
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t eq = line.find('=', i);
        const std::size_t space = line.find(' ', i);
        if (eq == std::string::npos)
            break;
        // In "char id=65" the space at 4 comes before the '=' at 7, so "char" is skipped and the
        // next key starts at 5.
        if (space != std::string::npos && space < eq) {
            i = space + 1; // a bare word (the line's tag)
            continue;
        }
        const std::string key = line.substr(i, eq - i);
        std::size_t start = eq + 1, end;
        // A quoted value keeps its spaces; without a closing quote it runs to the end of the line.
        if (start < line.size() && line[start] == '"') {
            end = line.find('"', start + 1);
            out[key] = line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            end = line.find(' ', start);
            out[key] = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return out;
}

// Gives 0 for a missing key as well as for unusable text, so callers cannot tell either from a
// real 0.
float fntNumber(const std::map<std::string, std::string>& f, const char* key) {
    auto found = f.find(key);
    if (found == f.end())
        return 0.0f;
    char* end = nullptr;
    const double value = std::strtod(found->second.c_str(), &end);
    if (end == found->second.c_str() || !std::isfinite(value) || std::fabs(value) > 1e9)
        return 0.0f;
    return static_cast<float>(value);
}

// A whole number in [low, high]; anything else (NaN, huge, missing with a
// default outside) is refused rather than cast.
bool fntInteger(const std::map<std::string, std::string>& f, const char* key, double low, double high,
                long long* value) {
    // The value has been through a float, which is exact for whole numbers up to 16777216, so code
    // points up to 0x10FFFF (1114111) keep their value.
    const double number = fntNumber(f, key);
    if (!(number >= low && number <= high))
        return false;
    *value = static_cast<long long>(number);
    return true;
}

} // namespace

// Clears the result first and fills it even when returning false; success needs a "common" line
// with a positive lineHeight.
bool parseFNT(const std::string& text, const Vec2& imageOffset, FNTDescription* out) {
    *out = FNTDescription();
    std::istringstream lines(text);
    std::string line;
    bool common = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto f = fntFields(line);
        // The space ending each tag matters: "char " does not match a "chars count=95" line.
        if (line.compare(0, 7, "common ") == 0) {
            out->lineHeight = fntNumber(f, "lineHeight");
            out->base = fntNumber(f, "base");
            common = out->lineHeight > 0.0f;
        } else if (line.compare(0, 5, "page ") == 0) {
            long long id = 0;
            if (!fntInteger(f, "id", 0, 255, &id))
                continue;
            // Pages may come in any order: id 2 first makes three entries, with 0 and 1 empty
            // until their lines arrive.
            if (out->pageFiles.size() <= static_cast<std::size_t>(id))
                out->pageFiles.resize(static_cast<std::size_t>(id) + 1);
            auto file = f.find("file");
            if (file != f.end())
                out->pageFiles[static_cast<std::size_t>(id)] = file->second;
        } else if (line.compare(0, 5, "char ") == 0) {
            long long id = 0, page = 0;
            if (!fntInteger(f, "id", 0, 0x10FFFF, &id))
                continue;
            if (!fntInteger(f, "page", 0, 255, &page))
                page = -1; // no such page: the glyph only advances
            GlyphInfo glyph;
            glyph.textureRect = Rect(fntNumber(f, "x") + imageOffset.x, fntNumber(f, "y") + imageOffset.y,
                                     fntNumber(f, "width"), fntNumber(f, "height"));
            glyph.width = glyph.textureRect.size.width;
            glyph.height = glyph.textureRect.size.height;
            glyph.offsetX = fntNumber(f, "xoffset");
            glyph.offsetY = fntNumber(f, "yoffset");
            glyph.advance = fntNumber(f, "xadvance");
            glyph.page = static_cast<int>(page);
            // A glyph without an area, such as a space, is still stored for its advance.
            glyph.hasImage = glyph.width > 0.0f && glyph.height > 0.0f && glyph.page >= 0;
            out->glyphs[static_cast<uint32_t>(id)] = glyph;
        } else if (line.compare(0, 8, "kerning ") == 0) {
            // The pair is ordered, first in the high 32 bits: 65 then 86 gives 0x4100000056.
            long long first = 0, second = 0;
            if (fntInteger(f, "first", 0, 0x10FFFF, &first) && fntInteger(f, "second", 0, 0x10FFFF, &second))
                out->kernings[(static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second)] =
                    fntNumber(f, "amount");
        }
    }
    return common;
}

} // namespace engine
