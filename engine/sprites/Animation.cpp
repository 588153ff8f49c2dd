/*
 * Builds frame animations and keeps named ones in a shared cache. An animation holds its frames
 * and a running total of their delay units, which getDuration multiplies by the delay per unit, so
 * the code that changes the frame list also updates the total. Loading a file runs in one
 * direction: the text becomes a dictionary, the sprite sheets it lists are loaded, then the parser
 * for its format looks up each frame by name and passes the finished animation to addAnimation.
 * The sheets have to come first because the parsers skip names that the sprite frame cache does
 * not know. Objects are reference counted: the create methods return autoreleased objects, and the
 * cache holds one reference for each entry.
 */
#include "engine/sprites/Animation.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/RefOwnership.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

AnimationCache* g_sharedAnimationCache = nullptr;

// Returns a reference, either into the map or to the shared Value::Null, so the map must outlive
// the result. Callers test the type instead of checking for the key, which treats a missing entry
// and one of the wrong type alike.
const Value& entry(const ValueMap& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? Value::Null : found->second;
}

// Sprite sheets named in an animations file sit beside it.
std::string folderOf(const std::string& path) {
    // The slash stays in the result so that a file name can be appended directly: "ui/hero.plist"
    // gives "ui/", and "hero.plist" gives an empty string.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// ---- AnimationFrame ---------------------------------------------------------------

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* frame = new AnimationFrame();
    // The result is not checked because the init method has no failing path; a null sprite frame
    // is stored as it is.
    frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
    frame->autorelease();
    return frame;
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    // Goes through the setter so that the reference the destructor releases is taken in one place.
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

AnimationFrame::~AnimationFrame() {
    if (_spriteFrame)
        _spriteFrame->release();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) { assignRetained(_spriteFrame, frame); }

// The copy shares the sprite frame but has its own delay and its own user info map, so changing
// those on one leaves the other alone.
AnimationFrame* AnimationFrame::clone() const { return create(_spriteFrame, _delayUnits, _userInfo); }

// ---- Animation ----------------------------------------------------------------------

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    Animation* animation = create();
    animation->_delayPerUnit = delayPerUnit;
    animation->_loops = loops;
    // Goes through setFrames instead of assigning the list, because the total delay units must be
    // summed from the frames.
    animation->setFrames(frames);
    return animation;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops) {
    Animation* animation = create();
    // Each sprite frame counts as one unit, so the delay per unit is also the delay per frame:
    // three frames with a delay of 0.1 last 0.3 seconds.
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->_delayPerUnit = delay;
    animation->_loops = loops;
    return animation;
}

// Replaces the list and sums the total afresh: units of 1, 2 and 0.5 give 3.5. The total is not
// linked to the frames, so after changing a frame's delay units call this again to bring the
// duration up to date.
void Animation::setFrames(const Vector<AnimationFrame*>& frames) {
    _frames = frames;
    _totalDelayUnits = 0.0f;
    for (AnimationFrame* frame : _frames)
        _totalDelayUnits += frame->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    _frames.pushBack(AnimationFrame::create(frame, 1.0f, ValueMap()));
    // Adds just the new frame's unit, matching the 1.0f passed above, so the list need not be
    // summed again.
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        log("Animation: cannot load the frame image '%s'", filename.c_str());
        return;
    }
    // Only the size is filled in, so the frame takes the texture's full content size from the
    // rect's default origin.
    Rect rect;
    rect.size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture)
        return;
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    Animation* copy = create();
    copy->_delayPerUnit = _delayPerUnit;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    Vector<AnimationFrame*> frames;
    // The frames are cloned too, since copying the list alone would leave both animations sharing
    // frame objects, and a new delay set through one would show in the other.
    for (AnimationFrame* frame : _frames)
        frames.pushBack(frame->clone());
    copy->setFrames(frames);
    return copy;
}

// ---- AnimationCache -------------------------------------------------------------------

AnimationCache* AnimationCache::getInstance() {
    if (!g_sharedAnimationCache) {
        g_sharedAnimationCache = new AnimationCache();
        g_sharedAnimationCache->init();
    }
    return g_sharedAnimationCache;
}

void AnimationCache::destroyInstance() {
    if (g_sharedAnimationCache) {
        g_sharedAnimationCache->release();
        // Cleared so that the next getInstance builds a new, empty cache instead of returning the
        // released one.
        g_sharedAnimationCache = nullptr;
    }
}

AnimationCache::~AnimationCache() {
    // Gives back the reference addAnimation took for each entry; the map stores plain pointers and
    // would not do it.
    for (auto& named : _animations)
        named.second->release();
}

bool AnimationCache::init() { return true; }

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation)
        return;
    // Retained before the old entry is released, because both may be the same object. If the cache
    // holds its only reference, the count goes from 1 to 2 and back to 1; releasing first would
    // take it to 0 and destroy the animation about to be stored.
    animation->retain();
    auto found = _animations.find(name);
    if (found != _animations.end()) {
        found->second->release();
        found->second = animation;
    } else {
        _animations.emplace(name, animation);
    }
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto found = _animations.find(name);
    if (found == _animations.end())
        return;
    // Erasing drops only the pointer, so the cache's reference is given up here while the iterator
    // is still valid.
    found->second->release();
    _animations.erase(found);
}

// The pointer is lent without an extra reference. A caller that keeps it beyond a removal or
// replacement under the same name must retain it.
Animation* AnimationCache::getAnimation(const std::string& name) {
    auto found = _animations.find(name);
    return found == _animations.end() ? nullptr : found->second;
}

// Format 1 lists plain frame names. Each frame gets one delay unit and no user info, the single
// "delay" becomes the delay per unit, and the animation plays once.
void AnimationCache::parseVersion1(const ValueMap& animations) {
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& named : animations) {
        if (named.second.getType() != Value::Type::MAP)
            continue;
        const ValueMap& description = named.second.asValueMap();
        const Value& frameNames = entry(description, "frames");
        if (frameNames.getType() != Value::Type::VECTOR) {
            log("AnimationCache: animation '%s' has no frames", named.first.c_str());
            continue;
        }
        Vector<AnimationFrame*> frames;
        for (const Value& frameName : frameNames.asValueVector()) {
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(frameName.asString());
            // A missing frame is dropped and the others still form the animation, which gets
            // shorter: four names with one unknown and a delay of 0.1 last 0.3 seconds, not 0.4.
            if (!spriteFrame) {
                log("AnimationCache: animation '%s' refers to frame '%s' which is not in the sprite frame cache",
                    named.first.c_str(), frameName.asString().c_str());
                continue;
            }
            frames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMap()));
        }
        // Leaving before addAnimation means that an animation already cached under this name stays
        // in place.
        if (frames.empty()) {
            log("AnimationCache: none of the frames of animation '%s' were found", named.first.c_str());
            continue;
        }
        addAnimation(Animation::create(frames, entry(description, "delay").asFloat(), 1), named.first);
    }
}

// Format 2 describes each frame by a map, so frames may differ in delay units and carry user info.
// Entries that are not maps are passed over without a log message.
void AnimationCache::parseVersion2(const ValueMap& animations) {
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& named : animations) {
        if (named.second.getType() != Value::Type::MAP)
            continue;
        const ValueMap& description = named.second.asValueMap();
        const Value& loopsValue = entry(description, "loops");
        const Value& frameDescriptions = entry(description, "frames");
        if (frameDescriptions.getType() != Value::Type::VECTOR)
            continue;
        Vector<AnimationFrame*> frames;
        for (const Value& item : frameDescriptions.asValueVector()) {
            if (item.getType() != Value::Type::MAP)
                continue;
            const ValueMap& frameDescription = item.asValueMap();
            const std::string frameName = entry(frameDescription, "spriteframe").asString();
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(frameName);
            if (!spriteFrame) {
                log("AnimationCache: animation '%s' refers to frame '%s' which is not in the sprite frame cache",
                    named.first.c_str(), frameName.c_str());
                continue;
            }
            // Only a map is accepted as user info; a missing entry or another type becomes an
            // empty map.
            const Value& userInfo = entry(frameDescription, "notification");
            frames.pushBack(
                AnimationFrame::create(spriteFrame, entry(frameDescription, "delayUnits").asFloat(),
                                       userInfo.getType() == Value::Type::MAP ? userInfo.asValueMap() : ValueMap()));
        }
        // A missing "loops" means one loop. The type is tested, not the number, so a 0 written in
        // the file is kept as 0 and not taken for a missing value.
        const unsigned int loops =
            loopsValue.getType() == Value::Type::NONE ? 1u : static_cast<unsigned int>(loopsValue.asInt());
        Animation* animation = Animation::create(frames, entry(description, "delayPerUnit").asFloat(), loops);
        animation->setRestoreOriginalFrame(entry(description, "restoreOriginalFrame").asBool());
        addAnimation(animation, named.first);
    }
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist) {
    const Value& animations = entry(dictionary, "animations");
    if (animations.getType() != Value::Type::MAP) {
        log("AnimationCache: no animations were found in '%s'", plist.c_str());
        return;
    }
    // Stands when the dictionary has no "properties" map; when it has one, the format is read from
    // there.
    int version = 1;
    const Value& properties = entry(dictionary, "properties");
    if (properties.getType() == Value::Type::MAP) {
        const ValueMap& props = properties.asValueMap();
        version = entry(props, "format").asInt();
        const Value& sheets = entry(props, "spritesheets");
        // Loaded before parsing, because the parsers find frames only in the sprite frame cache.
        // With plist "anim/hero.plist", a sheet listed as "walk.plist" is loaded from
        // "anim/walk.plist".
        if (sheets.getType() == Value::Type::VECTOR)
            for (const Value& sheet : sheets.asValueVector())
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folderOf(plist) + sheet.asString());
    }
    if (version == 1)
        parseVersion1(animations.asValueMap());
    else if (version == 2)
        parseVersion2(animations.asValueMap());
    else
        log("AnimationCache: unsupported animations format %d in '%s'", version, plist.c_str());
}

void AnimationCache::addAnimationsWithFile(const std::string& plist) {
    if (plist.empty()) {
        log("AnimationCache: no file name given");
        return;
    }
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    std::string text, problem;
    // An empty file is refused like an unreadable one. It may leave no problem text, and then the
    // message says "empty".
    if (!FileUtils::getInstance()->readFile(path, text, &problem) || text.empty()) {
        log("AnimationCache: cannot read '%s': %s", plist.c_str(), problem.empty() ? "empty" : problem.c_str());
        return;
    }
    // Passes the resolved path, not the name the caller gave, so that sheets are looked for beside
    // the file that was actually read.
    addAnimationsWithDictionary(plistDictionaryFromText(text.data(), text.size()), path);
}

} // namespace engine
