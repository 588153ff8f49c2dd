/*
 * Keeps loaded textures by key so that each picture is decoded and uploaded once. Files are stored
 * under their resolved full path, images under the exact key the caller gives, and lookups by key
 * try the text as given before resolving it. The map owns one reference per entry; the add and get
 * functions return borrowed pointers, so a caller that keeps a texture must retain it. Removing an
 * entry gives up that one reference, and a texture retained elsewhere lives on.
 */
#include "engine/textures/TextureCache.h"

#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// The result is autoreleased, so a caller that wants to keep the cache must retain it.
TextureCache* TextureCache::create() {
    auto* cache = new TextureCache();
    cache->autorelease();
    return cache;
}

TextureCache::~TextureCache() {
    waitForQuit();
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& filepath) {
    if (filepath.empty())
        return nullptr;
    // Resolved before the lookup, so different spellings that lead to one file share a texture.
    const std::string key = keyFor(filepath);
    auto found = _textures.find(key);
    if (found != _textures.end())
        return found->second;
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(key)) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            _textures[key] = texture; // the cache's reference
        } else {
            // A failure is not stored, so a later call tries the file again.
            texture->release();
            texture = nullptr;
        }
    }
    // Drops the loader's own reference on every path; a texture that was built from the image
    // holds another.
    image->release();
    return texture;
}

// On a hit the image passed in is ignored and the older texture returned. To replace it, remove
// the key first.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image)
        return nullptr;
    auto found = _textures.find(key);
    if (found != _textures.end())
        return found->second;
    auto* texture = new Texture2D();
    // The empty key is tested first, so nothing is uploaded for it.
    if (key.empty() || !texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    _textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = _textures.find(key);
    // Entries added from files sit under full paths, so a short name matches only after resolving.
    if (found == _textures.end())
        found = _textures.find(keyFor(key));
    return found == _textures.end() ? nullptr : found->second;
}

// Refills the existing Texture2D, so everyone holding it sees the new pixels. If the file cannot
// be read, the old ones stay. A name not yet cached is simply loaded.
bool TextureCache::reloadTexture(const std::string& fileName) {
    if (fileName.empty())
        return false;
    const std::string key = keyFor(fileName);
    auto found = _textures.find(key);
    if (found == _textures.end())
        return addImage(fileName) != nullptr;
    auto* image = new Image();
    const bool ok = image->initWithImageFile(key) && found->second->initWithImage(image);
    image->release();
    return ok;
}

void TextureCache::removeAllTextures() {
    // The map is moved out first, so it is already empty while the releases run destructors.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures)
        entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 means the cache's reference is the last one.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture)
        return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // The search goes on after a match, so a texture stored under several keys loses every
        // entry, each with its own reference.
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = _textures.find(key);
    if (found == _textures.end())
        found = _textures.find(keyFor(key));
    if (found == _textures.end())
        return;
    // Released before erasing, because erase invalidates the iterator.
    found->second->release();
    _textures.erase(found);
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    unsigned int totalBytes = 0;
    char line[512];
    for (const auto& entry : _textures) {
        const Texture2D* texture = entry.second;
        // Bits are divided by 8 last, so formats under one byte per pixel keep their size: 100 by
        // 50 at 4 bits is 2500 bytes, shown as 2 KB.
        const unsigned int bytes = static_cast<unsigned int>(texture->getPixelsWide()) *
                                   static_cast<unsigned int>(texture->getPixelsHigh()) *
                                   texture->getBitsPerPixelForFormat() / 8;
        totalBytes += bytes;
        // snprintf cuts a line that does not fit, so a very long path can lose the figures after
        // it.
        std::snprintf(line, sizeof line, "\"%s\" rc=%u id=%u %d x %d @ %u bpp => %u KB\n", entry.first.c_str(),
                      texture->getReferenceCount(), texture->getName(), texture->getPixelsWide(),
                      texture->getPixelsHigh(), texture->getBitsPerPixelForFormat(), bytes / 1024);
        info += line;
    }
    std::snprintf(line, sizeof line, "TextureCache dumpDebugInfo: %zu textures, for %u KB (%.2f MB)\n",
                  _textures.size(), totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
    return info + line;
}

std::string TextureCache::getDescription() const {
    char text[64];
    std::snprintf(text, sizeof text, "<TextureCache | Number of textures = %zu>", _textures.size());
    return text;
}

} // namespace engine
