#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, read from texture-packer property lists (format 0
// to 3). The cache holds one reference to each frame and remembers which
// plist files it has loaded, so a file is read once.
class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    bool init();

    // The texture is the plist's metadata textureFileName, else the plist name
    // with ".png", taken relative to the plist's folder.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromFileContent(const std::string& plistContent);
    void removeSpriteFramesFromTexture(Texture2D* texture);

    std::size_t getSpriteFrameCount() const { return _frames.size(); }

    ~SpriteFrameCache() override;

private:
    SpriteFrameCache() = default;
    void addFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture, const std::string& textureFile);
    void removeFramesFromDictionary(const ValueMap& dictionary);

    std::map<std::string, SpriteFrame*> _frames;
    std::map<std::string, std::string> _aliases; // alias -> frame name
    std::set<std::string> _loadedFiles;
};

} // namespace engine
