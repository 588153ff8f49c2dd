/*
 * Keeps sprite frames by name and fills itself from property lists, which it reads in four
 * layouts. A load turns the file into a dictionary, makes a frame from each new entry and then
 * notes the file name so that a repeated load returns early. The map owns one reference to each
 * frame it holds, so whatever takes a frame out must release it. Aliases are second names that
 * lead to a key of the frame map and hold no reference. Removing frames by name or as unused also
 * forgets the loaded files, so that they can be read again.
 */
#include "engine/sprites/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {
SpriteFrameCache* g_sharedSpriteFrameCache = nullptr;

// The numbers of a "{{x,y},{w,h}}" or "{x,y}" string, in order.
std::vector<float> numbersIn(const std::string& text) {
    // Braces, commas and spaces are skipped, so "{{2,3},{40,50}}" gives 2, 3, 40, 50. The callers
    // check the count, and a malformed string becomes a zero value.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            numbers.push_back(std::strtof(p, &end));
            // A lone sign or dot starts no number and strtof() consumes nothing; stepping over it
            // keeps the loop from standing still.
            if (end == p)
                ++p;
            else
                p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

Rect rectFrom(const Value& value) {
    std::vector<float> n = numbersIn(value.asString());
    return n.size() == 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect::ZERO;
}

Vec2 pointFrom(const Value& value) {
    std::vector<float> n = numbersIn(value.asString());
    return n.size() == 2 ? Vec2(n[0], n[1]) : Vec2::ZERO;
}

Size sizeFrom(const Value& value) {
    std::vector<float> n = numbersIn(value.asString());
    return n.size() == 2 ? Size(n[0], n[1]) : Size::ZERO;
}

// Returns a shared empty value for a missing key, so callers need no null check. Otherwise the
// reference points into the map and must not outlive it.
const Value& field(const ValueMap& map, const char* key) {
    static const Value none;
    auto found = map.find(key);
    return found == map.end() ? none : found->second;
}

std::string folderOf(const std::string& path) {
    // The slash is kept, so "img/ui.plist" gives "img/" and a file name can be appended directly.
    // A path without a slash gives an empty string.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The frames' dictionary; logs which file and why when there is none.
ValueMap dictionaryFromFile(const std::string& fullPath, const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    std::string text, unread;
    const bool read = files->readFile(fullPath, text, &unread);
    // A failed read and an unusable text both end in an empty dictionary, which callers take as
    // failure. The reason is worked out only then: the read error if reading failed, else what the
    // parser finds wrong.
    ValueMap dictionary = plistDictionaryFromText(text.data(), text.size());
    if (dictionary.empty()) {
        const char* problem = read ? plistProblem(text.data(), text.size(), "dict", true) : unread.c_str();
        log("SpriteFrameCache: cannot read sprite frames from '%s': %s", plist.c_str(),
            problem ? problem : "no frames in it");
    }
    return dictionary;
}
} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_sharedSpriteFrameCache) {
        // The reference from new belongs to the global pointer until destroyInstance() releases
        // it; a later getInstance() then starts with an empty cache.
        g_sharedSpriteFrameCache = new SpriteFrameCache();
        g_sharedSpriteFrameCache->init();
    }
    return g_sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance() {
    if (g_sharedSpriteFrameCache) {
        g_sharedSpriteFrameCache->release();
        g_sharedSpriteFrameCache = nullptr;
    }
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::init() {
    removeSpriteFrames();
    return true;
}

void SpriteFrameCache::addFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture,
                                               const std::string& textureFile) {
    const Value& metadata = field(dictionary, "metadata");
    // A dictionary without metadata is read as format 0.
    int format = 0;
    if (metadata.getType() == Value::Type::MAP)
        format = field(metadata.asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: unsupported plist format %d", format);
        return;
    }
    const Value& frames = field(dictionary, "frames");
    if (frames.getType() != Value::Type::MAP)
        return;
    for (const auto& entry : frames.asValueMap()) {
        // The first frame under a name wins: a later entry with that name is skipped whole, its
        // aliases included.
        if (entry.second.getType() != Value::Type::MAP || _frames.count(entry.first))
            continue;
        const ValueMap& f = entry.second.asValueMap();
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size originalSize;
        if (format == 0) {
            // Format 0 keeps plain numbers under separate keys, while the other formats pack them
            // into brace strings.
            rect = Rect(field(f, "x").asFloat(), field(f, "y").asFloat(), field(f, "width").asFloat(),
                        field(f, "height").asFloat());
            offset = Vec2(field(f, "offsetX").asFloat(), field(f, "offsetY").asFloat());
            originalSize =
                Size(std::abs(field(f, "originalWidth").asFloat()), std::abs(field(f, "originalHeight").asFloat()));
        } else if (format == 3) {
            const Size spriteSize = sizeFrom(field(f, "spriteSize"));
            const Rect textureRect = rectFrom(field(f, "textureRect"));
            // Only the origin is taken from textureRect; the size comes from spriteSize.
            rect = Rect(textureRect.origin, spriteSize);
            rotated = field(f, "textureRotated").asBool();
            offset = pointFrom(field(f, "spriteOffset"));
            originalSize = sizeFrom(field(f, "spriteSourceSize"));
            const Value& aliases = field(f, "aliases");
            if (aliases.getType() == Value::Type::VECTOR)
                for (const Value& alias : aliases.asValueVector())
                    _aliases[alias.asString()] = entry.first;
        } else {
            rect = rectFrom(field(f, "frame"));
            // Formats 1 and 2 share their keys, but the rotated flag is read in format 2 alone.
            rotated = format == 2 && field(f, "rotated").asBool();
            offset = pointFrom(field(f, "offset"));
            originalSize = sizeFrom(field(f, "sourceSize"));
        }
        // Without a texture the frame keeps the file name and loads the image when first asked for
        // it.
        SpriteFrame* frame = texture ? SpriteFrame::createWithTexture(texture, rect, rotated, offset, originalSize)
                                     : SpriteFrame::create(textureFile, rect, rotated, offset, originalSize);
        // The factory's own reference is left to the autorelease pool, so the map needs this one
        // to keep the frame alive.
        frame->retain();
        _frames[entry.first] = frame;
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    if (_loadedFiles.count(plist))
        return;
    ValueMap dictionary = dictionaryFromFile(fullPath, plist);
    if (dictionary.empty())
        return;
    std::string textureFile;
    const Value& metadata = field(dictionary, "metadata");
    if (metadata.getType() == Value::Type::MAP)
        textureFile = field(metadata.asValueMap(), "textureFileName").asString();
    if (!textureFile.empty()) {
        // The name in the metadata is relative to the property list's folder.
        textureFile = folderOf(fullPath) + textureFile;
    } else {
        // With no name given, the image is taken to lie beside the list: "ui/icons.plist" leads to
        // "ui/icons.png".
        const auto dot = fullPath.rfind('.');
        textureFile = (dot == std::string::npos ? fullPath : fullPath.substr(0, dot)) + ".png";
    }
    addFramesFromDictionary(dictionary, nullptr, textureFile);
    _loadedFiles.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    // Checked before the image is loaded, so a repeated call costs no texture work; the overload
    // called below checks again for its direct callers.
    if (_loadedFiles.count(plist))
        return;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFileName);
    if (!texture) {
        log("SpriteFrameCache: cannot load texture '%s'", textureFileName.c_str());
        return;
    }
    addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (_loadedFiles.count(plist))
        return;
    ValueMap dictionary = dictionaryFromFile(FileUtils::getInstance()->fullPathForFilename(plist), plist);
    if (dictionary.empty())
        return;
    addFramesFromDictionary(dictionary, texture, std::string());
    _loadedFiles.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture) {
    // The temporary dictionary lives until the call returns, which is long enough because frames
    // copy their values from it. No file name is noted, so repeated content is parsed again and
    // adds just the names not yet present.
    addFramesFromDictionary(plistDictionaryFromText(plistContent.data(), plistContent.size()), texture, std::string());
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFiles.count(plist) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (!frame)
        return;
    // Retaining before the release below matters when the same frame is added again under its
    // name: releasing first could destroy it.
    frame->retain();
    auto found = _frames.find(frameName);
    if (found != _frames.end()) {
        found->second->release();
        found->second = frame;
    } else {
        _frames[frameName] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = _frames.find(name);
    if (found == _frames.end()) {
        // A frame's own name goes before an alias. An alias whose frame has been removed finds
        // nothing, and the result is null. The frame is returned without an extra reference, so a
        // caller that keeps it must retain it.
        auto alias = _aliases.find(name);
        if (alias != _aliases.end())
            found = _frames.find(alias->second);
    }
    return found == _frames.end() ? nullptr : found->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    // The frames are moved out first, so code run by a release does not meet a map that is being
    // walked. The clear() makes the moved-from map certainly empty.
    auto frames = std::move(_frames);
    _frames.clear();
    for (auto& entry : frames)
        entry.second->release();
    _aliases.clear();
    _loadedFiles.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 means the cache's reference is the last one. A frame just loaded still has
        // its autorelease pending and so counts as used until the pool is drained.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _frames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // A file whose frames went must be read again next time.
    if (removed)
        _loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    std::string key = name;
    auto alias = _aliases.find(name);
    if (alias != _aliases.end()) {
        // The key is copied because erasing the alias destroys the string it came from.
        key = alias->second;
        _aliases.erase(alias);
    }
    auto found = _frames.find(key);
    if (found == _frames.end())
        return;
    found->second->release();
    _frames.erase(found);
    // The cache does not record which file a frame came from, so it forgets them all. Reading a
    // file again restores the missing frames and skips those still present.
    _loadedFiles.clear();
}

void SpriteFrameCache::removeFramesFromDictionary(const ValueMap& dictionary) {
    const Value& frames = field(dictionary, "frames");
    if (frames.getType() != Value::Type::MAP)
        return;
    // Frames are matched by name alone, so one added from elsewhere under a listed name goes too.
    // Names not in the cache are passed over.
    for (const auto& entry : frames.asValueMap()) {
        auto found = _frames.find(entry.first);
        if (found != _frames.end()) {
            found->second->release();
            _frames.erase(found);
        }
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // The file is read again to learn its frame names, so it must still be readable; otherwise
    // nothing is removed and it stays marked as loaded.
    ValueMap dictionary = dictionaryFromFile(FileUtils::getInstance()->fullPathForFilename(plist), plist);
    if (dictionary.empty())
        return;
    removeFramesFromDictionary(dictionary);
    _loadedFiles.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& plistContent) {
    removeFramesFromDictionary(plistDictionaryFromText(plistContent.data(), plistContent.size()));
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // getTexture() loads the image of a frame that has just a file name, so this comparison
        // can bring in textures.
        if (it->second->getTexture() == texture) {
            it->second->release();
            // erase() returns the next position; the old iterator is no longer valid and cannot be
            // advanced.
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
