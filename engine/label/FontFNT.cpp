/*
 * Loads bitmap fonts and keeps each one in a process-wide cache under its full path and image
 * offset. A first request reads the file, parses it, then loads and retains the page images; a
 * later one returns the cached object. The cache owns the font's creating reference, so a caller
 * who keeps the pointer must retain it or look it up again after a purge. Failed loads are not
 * cached and are tried again on the next request.
 */
#include "engine/label/FontFNT.h"

#include "engine/label/FNTParser.h"

#include <map>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

std::map<std::string, FontFNT*>& cache() {
    static auto* fonts = new std::map<std::string, FontFNT*>();
    return *fonts;
}

} // namespace

bool FontFNT::parse(const std::string& text) {
    FNTDescription description;
    const bool common = parseFNT(text, _imageOffset, &description);
    _lineHeight = description.lineHeight;
    _base = description.base;
    _glyphs = std::move(description.glyphs);
    _kernings = std::move(description.kernings);
    _pageFiles = std::move(description.pageFiles);
    return common;
}

FontFNT* FontFNT::getOrCreate(const std::string& fntPath, const Vec2& imageOffset) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fntPath);
    const std::string key = fullPath + "|" + std::to_string(imageOffset.x) + "," + std::to_string(imageOffset.y);
    auto found = cache().find(key);
    if (found != cache().end())
        return found->second;
    std::string text, problem;
    const bool read = files->readFile(fullPath, text, &problem);
    auto* font = new FontFNT();
    // Must be set before parse, which shifts the glyph rectangles by it.
    font->_imageOffset = imageOffset;
    if (!read) {
        engine::log("FontFNT: cannot read '%s': %s", fntPath.c_str(), problem.c_str());
        font->release();
        return nullptr;
    }
    if (text.empty() || !font->parse(text)) {
        engine::log("FontFNT: '%s' is no bitmap font (missing, or no common line)", fntPath.c_str());
        font->release();
        return nullptr;
    }
    // Without a slash, rfind gives npos and adding one wraps to 0, so the folder is empty;
    // "fonts/a.fnt" gives "fonts/".
    const std::string folder = fullPath.substr(0, fullPath.rfind('/') + 1);
    for (const std::string& file : font->_pageFiles) {
        Texture2D* page = file.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(folder + file);
        if (!page) {
            engine::log("FontFNT: '%s' names the page image '%s', which cannot be loaded", fntPath.c_str(),
                        file.c_str());
            // The destructor also lets go of the pages retained so far.
            font->release();
            return nullptr;
        }
        page->retain();
        font->_pages.push_back(page);
    }
    cache()[key] = font;
    return font;
}

void FontFNT::purgeCache() {
    ++fontCachePurges();
    // Emptying the cache before the releases means a look-up made during them cannot find a dying
    // font.
    auto fonts = std::move(cache());
    cache().clear();
    for (auto& entry : fonts)
        entry.second->release();
}

FontFNT::~FontFNT() {
    for (Texture2D* page : _pages)
        page->release();
}

bool FontFNT::glyph(uint32_t codePoint, GlyphInfo* info) {
    auto found = _glyphs.find(codePoint);
    if (found == _glyphs.end())
        return false;
    *info = found->second;
    // A glyph on a page the font lacks still advances the pen but draws nothing.
    if (info->hasImage && !page(info->page))
        info->hasImage = false;
    return true;
}

float FontFNT::kerning(uint32_t left, uint32_t right) {
    // The cast comes first because shifting a 32-bit value by 32 is undefined.
    auto found = _kernings.find((static_cast<uint64_t>(left) << 32) | right);
    return found == _kernings.end() ? 0.0f : found->second;
}

Texture2D* FontFNT::page(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _pages.size() ? _pages[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

} // namespace engine
