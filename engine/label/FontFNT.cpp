#include "engine/label/FontFNT.h"

#include <map>
#include <sstream>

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

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t eq = line.find('=', i);
        const std::size_t space = line.find(' ', i);
        if (eq == std::string::npos)
            break;
        if (space != std::string::npos && space < eq) {
            i = space + 1; // a bare word (the line's tag)
            continue;
        }
        const std::string key = line.substr(i, eq - i);
        std::size_t start = eq + 1, end;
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

float number(const std::map<std::string, std::string>& f, const char* key) {
    auto found = f.find(key);
    if (found == f.end())
        return 0.0f;
    char* end = nullptr;
    const double value = std::strtod(found->second.c_str(), &end);
    return end == found->second.c_str() ? 0.0f : static_cast<float>(value);
}

} // namespace

bool FontFNT::parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool common = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto f = fields(line);
        if (line.compare(0, 7, "common ") == 0) {
            _lineHeight = number(f, "lineHeight");
            _base = number(f, "base");
            common = _lineHeight > 0.0f;
        } else if (line.compare(0, 5, "page ") == 0) {
            const int id = static_cast<int>(number(f, "id"));
            if (id < 0 || id > 255)
                continue;
            if (_pageFiles.size() <= static_cast<std::size_t>(id))
                _pageFiles.resize(static_cast<std::size_t>(id) + 1);
            auto file = f.find("file");
            if (file != f.end())
                _pageFiles[static_cast<std::size_t>(id)] = file->second;
        } else if (line.compare(0, 5, "char ") == 0) {
            const float id = number(f, "id");
            if (id < 0.0f || id > 0x10FFFF)
                continue;
            GlyphInfo glyph;
            glyph.textureRect = Rect(number(f, "x") + _imageOffset.x, number(f, "y") + _imageOffset.y,
                                     number(f, "width"), number(f, "height"));
            glyph.width = glyph.textureRect.size.width;
            glyph.height = glyph.textureRect.size.height;
            glyph.offsetX = number(f, "xoffset");
            glyph.offsetY = number(f, "yoffset");
            glyph.advance = number(f, "xadvance");
            glyph.page = static_cast<int>(number(f, "page"));
            glyph.hasImage = glyph.width > 0.0f && glyph.height > 0.0f && glyph.page >= 0;
            _glyphs[static_cast<uint32_t>(id)] = glyph;
        } else if (line.compare(0, 8, "kerning ") == 0) {
            const auto first = static_cast<uint64_t>(number(f, "first"));
            const auto second = static_cast<uint64_t>(number(f, "second"));
            _kernings[(first << 32) | second] = number(f, "amount");
        }
    }
    return common;
}

FontFNT* FontFNT::getOrCreate(const std::string& fntPath, const Vec2& imageOffset) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fntPath);
    const std::string key = fullPath + "|" + std::to_string(imageOffset.x) + "," + std::to_string(imageOffset.y);
    auto found = cache().find(key);
    if (found != cache().end())
        return found->second;
    const std::string text = files->getStringFromFile(fullPath);
    auto* font = new FontFNT();
    font->_imageOffset = imageOffset;
    if (text.empty() || !font->parse(text)) {
        engine::log("FontFNT: '%s' is no bitmap font (missing, or no common line)", fntPath.c_str());
        font->release();
        return nullptr;
    }
    const std::string folder = fullPath.substr(0, fullPath.rfind('/') + 1);
    for (const std::string& file : font->_pageFiles) {
        Texture2D* page = file.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(folder + file);
        if (!page) {
            engine::log("FontFNT: '%s' names the page image '%s', which cannot be loaded", fntPath.c_str(),
                        file.c_str());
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
    if (info->hasImage && !page(info->page))
        info->hasImage = false;
    return true;
}

float FontFNT::kerning(uint32_t left, uint32_t right) {
    auto found = _kernings.find((static_cast<uint64_t>(left) << 32) | right);
    return found == _kernings.end() ? 0.0f : found->second;
}

Texture2D* FontFNT::page(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < _pages.size() ? _pages[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

} // namespace engine
