#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture2D;

// Textures by key: the full path of the file they were loaded from, or the
// key an image was added under. The cache holds one reference to each.
class TextureCache : public Ref {
public:
    TextureCache() = default;
    ~TextureCache() override;
    static TextureCache* create();

    // Loads the file (through the search paths) once; null when it cannot be decoded.
    Texture2D* addImage(const std::string& filepath);
    Texture2D* addImage(Image* image, const std::string& key);
    // By key, tried as given and as a full path.
    Texture2D* getTextureForKey(const std::string& key) const;
    // Decodes the file again into the texture already cached under it (or adds it).
    bool reloadTexture(const std::string& fileName);

    void removeAllTextures();
    // Textures nobody else holds.
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);

    std::string getCachedTextureInfo() const;
    std::string getDescription() const;
    std::size_t getTextureCount() const { return _textures.size(); }

    // Loading is synchronous here: nothing is queued, so these have nothing to drop.
    void unbindImageAsync(const std::string& filename) {}
    void unbindAllImageAsync() {}
    void waitForQuit() {}

private:
    std::string keyFor(const std::string& path) const;

    std::map<std::string, Texture2D*> _textures;
};

} // namespace engine
