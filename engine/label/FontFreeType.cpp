/*
 * Turns font files into glyph metrics and alpha pages, and decodes UTF-8 for text layout. A font
 * is cached by path, rounded pixel size and outline, and its face reads file bytes that a second
 * cache keeps in memory. Asking for a glyph looks in the font's own table first, then among the
 * characters known to fail, and only then rasterises it and packs it into the newest page. Pages
 * fill row by row and are never repacked, so a glyph's page and rectangle stay valid for the life
 * of the font.
 */
#include "engine/label/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <map>

#include "engine/base/Log.h"
#include "engine/base/StringMatch.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

constexpr int kPageSize = 512;
// Empty pixels on every side of a glyph, so that filtered sampling at its edge does not pick up a
// neighbour. The largest glyph that fits a page is therefore 510 pixels wide or high.
constexpr int kPadding = 1;
// Kerned pairs kept per font (some 40 bytes each); pairs past it are asked of FreeType every time.
constexpr std::size_t kMaxCachedKernings = 1 << 14;

FT_Library library() {
    // Started once, on first use; a failure is remembered as null, which makes getOrCreate return
    // null from then on.
    static FT_Library lib = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            engine::log("FreeType cannot start");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return lib;
}

// Fonts by path, size and outline; kept until purged (never destroyed at exit).
std::map<std::string, FontFreeType*>& cache() {
    static auto* fonts = new std::map<std::string, FontFreeType*>();
    return *fonts;
}

// Font file contents stay alive as long as a face reads them.
std::map<std::string, std::vector<unsigned char>>& fontFiles() {
    // FreeType does not copy a memory font, so these bytes must outlive the face. Purging the
    // fonts leaves them here, since a font retained elsewhere may still be reading them.
    static auto* files = new std::map<std::string, std::vector<unsigned char>>();
    return *files;
}

bool isFontFileName(const std::string& name) {
    return endsWithIgnoringCase(name, ".ttf") || endsWithIgnoringCase(name, ".otf") ||
           endsWithIgnoringCase(name, ".ttc");
}

} // namespace

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. For C3
// A9 the lead leaves 3 and the next byte 0x29, giving (3 << 6) | 0x29 = 0xE9. After a broken
// sequence only one byte is skipped, so a cut-off E2 82 at the end gives U+FFFD twice.
void decodeUtf8(const std::string& text, std::vector<uint32_t>* decoded) {
    std::vector<uint32_t>& out = *decoded;
    out.clear();
    // A code point takes at least one byte, so the output never outgrows this.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= text.size()) {
                ok = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

std::string FontFreeType::defaultFontPath() {
    char exe[4096];
    // readlink does not terminate the string, so the length it returns is used to build it.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string dir(exe, static_cast<std::size_t>(n));
        dir = dir.substr(0, dir.rfind('/') + 1);
        const std::string bundled = dir + "fonts/DejaVuSans.ttf";
        if (access(bundled.c_str(), R_OK) == 0)
            return bundled;
    }
    // Returned without a check; if the file is absent, load reports it.
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

FontFreeType* FontFreeType::getOrCreate(const std::string& fontNameOrPath, float size, int outline) {
    if (size <= 0.0f || !library())
        return nullptr;
    FileUtils* files = FileUtils::getInstance();
    std::string path;
    if (isFontFileName(fontNameOrPath)) {
        path = files->fullPathForFilename(fontNameOrPath);
        if (path.empty() || !files->isFileExist(path)) {
            engine::log("Font: no font file '%s'", fontNameOrPath.c_str());
            return nullptr;
        }
    } else {
        path = defaultFontPath(); // system font names: our one bundled face
    }
    // Sizes are rounded before the key is built, so 17.6 and 18.2 share one 18-pixel font.
    const int pixels = static_cast<int>(std::lround(size));
    const std::string key = path + "|" + std::to_string(pixels) + "|" + std::to_string(outline);
    auto found = cache().find(key);
    if (found != cache().end())
        return found->second;
    auto* font = new FontFreeType();
    if (!font->load(path, static_cast<float>(pixels), outline)) {
        font->release();
        return nullptr;
    }
    // The cache keeps the creating reference. Callers get a borrowed pointer, good until the next
    // purge unless they retain it.
    cache()[key] = font;
    return font;
}

void FontFreeType::purgeCache() {
    // Moving the counter tells holders of borrowed pointers to look their font up again; a font
    // retained elsewhere survives the release below.
    ++fontCachePurges();
    auto fonts = std::move(cache());
    cache().clear();
    for (auto& entry : fonts)
        entry.second->release();
}

FontFreeType::~FontFreeType() {
    if (_stroker)
        FT_Stroker_Done(static_cast<FT_Stroker>(_stroker));
    if (_face)
        FT_Done_Face(static_cast<FT_Face>(_face));
    for (Texture2D* page : _pages)
        page->release();
}

bool FontFreeType::load(const std::string& path, float size, int outline) {
    // Creates an empty entry on the first request for a path, which the failure branch erases so
    // that a later call reads the file again. Other sizes and outlines of the same file share the
    // bytes.
    auto& stored = fontFiles()[path];
    if (stored.empty()) {
        std::string bytes, problem;
        if (!FileUtils::getInstance()->readFile(path, bytes, &problem) || bytes.empty()) {
            engine::log("Font: cannot read '%s': %s", path.c_str(), problem.empty() ? "empty" : problem.c_str());
            fontFiles().erase(path);
            return false;
        }
        stored.assign(bytes.begin(), bytes.end());
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library(), stored.data(), static_cast<FT_Long>(stored.size()), 0, &face) != 0) {
        engine::log("Font: '%s' is not a font FreeType can read", path.c_str());
        return false;
    }
    // Stored before the remaining steps, so that the destructor frees the face if one of them
    // fails.
    _face = face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
        engine::log("Font: '%s' has no size %g", path.c_str(), static_cast<double>(size));
        return false;
    }
    // FreeType metrics are in 1/64 pixel: a height of 1216 means 19 pixels.
    _lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    _ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    if (outline > 0) {
        FT_Stroker stroker = nullptr;
        FT_Stroker_New(library(), &stroker);
        // The radius is also in 1/64 pixel, so an outline of 2 is passed as 128.
        FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        _stroker = stroker;
        _outline = outline;
    }
    return true;
}

bool FontFreeType::rasterise(uint32_t codePoint, GlyphInfo* info, std::vector<unsigned char>* pixels, int* width,
                             int* height) {
    auto face = static_cast<FT_Face>(_face);
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Index 0 is the font's missing-glyph box. Space is let through, so it still advances in a
    // font without a space glyph.
    if (index == 0 && codePoint != ' ')
        return false;
    // Embedded bitmaps are refused because the stroker works on outlines only.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return false;
    info->advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return false;
    // Replaces the glyph by its outer border, which is the shape grown outward by the radius; the
    // final 1 frees the original.
    if (_stroker)
        FT_Glyph_StrokeBorder(&glyph, static_cast<FT_Stroker>(_stroker), 0, 1);
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        // FT_Glyph_To_Bitmap destroys its source only on success, so a failure leaves the glyph to
        // be freed here.
        FT_Done_Glyph(glyph);
        return false;
    }
    auto bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    *width = static_cast<int>(bitmap.width);
    *height = static_cast<int>(bitmap.rows);
    pixels->assign(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height), 0);
    // Rows are copied one by one because FreeType's pitch may exceed the width; the output is
    // tightly packed.
    for (int y = 0; y < *height; ++y)
        std::memcpy(pixels->data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(*width),
                    bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, static_cast<std::size_t>(*width));
    info->offsetX = static_cast<float>(bitmapGlyph->left);
    // FreeType measures the top upward from the baseline. With an ascender of 15 and a top of 11,
    // the glyph starts 4 pixels below the top of the line.
    info->offsetY = _ascender - static_cast<float>(bitmapGlyph->top);
    info->width = static_cast<float>(*width);
    info->height = static_cast<float>(*height);
    info->hasImage = *width > 0 && *height > 0;
    FT_Done_Glyph(glyph);
    return true;
}

// Goes past the glyph table and the pages, so each call rasterises afresh and uses no page space.
bool FontFreeType::glyphBitmap(uint32_t codePoint, std::vector<unsigned char>* coverage, int* width, int* height) {
    GlyphInfo info;
    return rasterise(codePoint, &info, coverage, width, height);
}

bool FontFreeType::addToPage(const unsigned char* coverage, int width, int height, int pitch, GlyphInfo* info) {
    if (width + 2 * kPadding > kPageSize || height + 2 * kPadding > kPageSize)
        return false;
    // The row is full: at pen 504 a glyph 10 wide needs 12 and would end at 516. The next row
    // starts below the tallest cell of this one.
    if (_pages.empty() || _penX + width + 2 * kPadding > kPageSize) {
        _penX = 0;
        _penY += _rowHeight;
        _rowHeight = 0;
    }
    // Only the last page takes new glyphs; space left on earlier ones is not revisited.
    if (_pages.empty() || _penY + height + 2 * kPadding > kPageSize) {
        auto* page = new Texture2D();
        std::vector<unsigned char> blank(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
        page->initWithData(blank.data(), blank.size(), Texture2D::PixelFormat::A8, kPageSize, kPageSize,
                           Size(kPageSize, kPageSize));
        _pages.push_back(page);
        _pagePixels.push_back(std::move(blank));
        _penX = _penY = _rowHeight = 0;
    }
    const int x = _penX + kPadding, y = _penY + kPadding;
    std::vector<unsigned char>& pixels = _pagePixels.back();
    for (int row = 0; row < height; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(y + row) * kPageSize + static_cast<std::size_t>(x)],
                    coverage + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<std::size_t>(width));
    // The page keeps its pixels: whole rows go up so one upload needs no stride.
    _pages.back()->updateWithData(&pixels[static_cast<std::size_t>(y) * kPageSize], 0, y, kPageSize, height);
    info->page = static_cast<int>(_pages.size()) - 1;
    info->textureRect =
        Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
    _penX += width + 2 * kPadding;
    _rowHeight = std::max(_rowHeight, height + 2 * kPadding);
    return true;
}

bool FontFreeType::glyph(uint32_t codePoint, GlyphInfo* info) {
    auto found = _glyphs.find(codePoint);
    if (found != _glyphs.end()) {
        *info = found->second;
        return true;
    }
    if (_missing.count(codePoint))
        return false;
    GlyphInfo made;
    std::vector<unsigned char> coverage;
    int width = 0, height = 0;
    if (!rasterise(codePoint, &made, &coverage, &width, &height)) {
        // Remembered so that text repeating an unsupported character does not go to FreeType each
        // time.
        _missing[codePoint] = true;
        return false;
    }
    // A glyph too large for a page is kept as a blank: it advances the pen but has no image.
    if (made.hasImage && !addToPage(coverage.data(), width, height, width, &made))
        made.hasImage = false;
    _glyphs[codePoint] = made;
    *info = made;
    return true;
}

float FontFreeType::kerning(uint32_t left, uint32_t right) {
    auto face = static_cast<FT_Face>(_face);
    if (!FT_HAS_KERNING(face))
        return 0.0f;
    const uint64_t pair = (static_cast<uint64_t>(left) << 32) | right;
    auto found = _kernings.find(pair);
    if (found != _kernings.end())
        return found->second;
    FT_Vector delta{0, 0};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &delta);
    const float kern = static_cast<float>(delta.x) / 64.0f;
    // A full table stops growing rather than evicting. Pairs with zero kerning are stored too,
    // which saves asking for them again.
    if (_kernings.size() < kMaxCachedKernings)
        _kernings.emplace(pair, kern);
    return kern;
}

Texture2D* FontFreeType::page(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _pages.size() ? _pages[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

} // namespace engine
