// Reading a particle system from its description: a value map from a plist
// file or a script table, in our key set or the particle tools' (both in
// docs/formats/particle-plist.md).

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleKeySets.h"
#include "engine/particles/Particles.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// The pointer leads into the map, so it is good only while the map lives and the entry stays. A
// key holding a null value is still found; number checks for that itself.
const Value* find(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// A missing key and a null value both give the fallback, so optional settings need no check at the
// call.
float number(const ValueMap& map, const char* key, float fallback = 0.0f) {
    const Value* value = find(map, key);
    return value && !value->isNull() ? value->asFloat() : fallback;
}

// Anything but a map gives zero, and a map with only one coordinate leaves the other at 0.
Vec2 vec2(const ValueMap& map, const char* key) {
    const Value* value = find(map, key);
    if (!value || value->getType() != Value::Type::MAP)
        return Vec2::ZERO;
    const ValueMap& inner = value->asValueMap();
    return Vec2(number(inner, "x"), number(inner, "y"));
}

// A value that is not a map gives the default Color4F, while a channel missing from a map counts
// as 0, alpha included.
Color4F color(const ValueMap& map, const char* key) {
    const Value* value = find(map, key);
    if (!value || value->getType() != Value::Type::MAP)
        return Color4F();
    const ValueMap& inner = value->asValueMap();
    return Color4F(number(inner, "r"), number(inner, "g"), number(inner, "b"), number(inner, "a"));
}

// Only a real string counts: a number is not turned into text. The callers take an empty result as
// a key that is not there.
std::string text(const ValueMap& map, const char* key) {
    const Value* value = find(map, key);
    return value && value->getType() == Value::Type::STRING ? value->asString() : std::string();
}

// A texture decoded from base64 of zlib (or gzip) image data, cached under
// key; nullptr with the reason in `problem` when refused.
Texture2D* embeddedTexture(const std::string& data, const std::string& key, std::string& problem) {
    std::vector<unsigned char> bytes;
    if (!decodeParticleTextureData(data, bytes, &problem))
        return nullptr;
    // The image is only a step on the way to the texture, so the reference made here is released
    // below whether or not decoding worked.
    auto* image = new Image();
    Texture2D* texture = nullptr;
    // The steps are chained so that the first failure alone sets the reason, and the cache is
    // asked only once the image has decoded.
    if (!image->initWithImageData(bytes.data(), bytes.size()))
        problem = "not an image (" + image->getDecodeProblem() + ")";
    else if (!(texture = Director::getInstance()->getTextureCache()->addImage(image, key)))
        problem = "no texture could be made of it";
    image->release();
    return texture;
}

} // namespace

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    const ValueMap dictionary = files->getValueMapFromFile(path);
    // A file that cannot be read as a map and one that holds an empty map end the same way, with
    // false and before any setting is changed.
    if (dictionary.empty()) {
        log("ParticleSystem: no particle description in '%s'", plistFile.c_str());
        return false;
    }
    // Stored before the description is read, because the log lines there name the file when this
    // is set.
    _plistFile = path;
    const std::size_t slash = path.rfind('/');
    // The directory keeps its slash so that a texture name can be appended directly:
    // "fx/fire.plist" gives "fx/". A path without a slash gives an empty directory, which skips
    // the search beside the description.
    return initWithDictionary(dictionary, slash == std::string::npos ? "" : path.substr(0, slash + 1));
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& dirname) {
    // The translated map never contains maxParticles, so the inner call takes the ordinary path
    // and the recursion is one level deep. The position is read from the original map because the
    // translation does not carry it over.
    if (isParticleToolDescription(dictionary)) {
        if (!initWithDictionary(particleDescriptionFromToolKeys(dictionary), dirname))
            return false;
        // Where the tool showed the emitter.
        setPosition(number(dictionary, "sourcePositionx"), number(dictionary, "sourcePositiony"));
        return true;
    }
    // This only warns. Loading goes on, with a total of 0 and the defaults below.
    if (!hasParticleKeys(dictionary))
        log("ParticleSystem: %s has no particle keys (neither totalParticles... nor maxParticles...): an empty "
            "system",
            _plistFile.empty() ? "the description" : ("'" + _plistFile + "'").c_str());
    // The capped copy supplies the total, the life, its variance and the rate. The other settings
    // are not bounded and come from the description itself.
    std::string overCap;
    const ValueMap capped = particleDescriptionWithinCaps(dictionary, overCap);
    if (!overCap.empty())
        log("ParticleSystem: %s asks for more than a system may have: %s; the caps are used",
            _plistFile.empty() ? "the description" : ("'" + _plistFile + "'").c_str(), overCap.c_str());
    // The pool is set up before the fields are filled, so the values from the description are the
    // last ones written.
    if (!initWithTotalParticles(static_cast<int>(number(capped, "totalParticles"))))
        return false;
    // Duration is the one number whose absence does not mean 0: without it the system emits
    // forever.
    _duration = number(dictionary, "duration", DURATION_INFINITY);
    _life = number(capped, "life");
    _lifeVar = number(capped, "lifeVar");
    // Read from the capped copy also because a rate missing from the description has been worked
    // out there from total and life.
    _emissionRate = number(capped, "emissionRate");
    _emitterMode = static_cast<int>(number(dictionary, "emitterMode"));
    _positionType = static_cast<int>(number(dictionary, "positionType"));
    _angle = number(dictionary, "angle");
    _angleVar = number(dictionary, "angleVar");
    _startSize = number(dictionary, "startSize");
    _startSizeVar = number(dictionary, "startSizeVar");
    _endSize = number(dictionary, "endSize");
    _endSizeVar = number(dictionary, "endSizeVar");
    _startSpin = number(dictionary, "startSpin");
    _startSpinVar = number(dictionary, "startSpinVar");
    _endSpin = number(dictionary, "endSpin");
    _endSpinVar = number(dictionary, "endSpinVar");
    _startColor = color(dictionary, "startColor");
    _startColorVar = color(dictionary, "startColorVar");
    _endColor = color(dictionary, "endColor");
    _endColorVar = color(dictionary, "endColorVar");
    // Tool descriptions leave this at zero, as no tool key is translated to it; their emitter
    // place becomes the node position instead.
    _sourcePosition = vec2(dictionary, "sourcePosition");
    _posVar = vec2(dictionary, "posVar");
    // gravity mode
    _gravity = vec2(dictionary, "gravity");
    _speed = number(dictionary, "speed");
    _speedVar = number(dictionary, "speedVar");
    _radialAccel = number(dictionary, "radialAccel");
    _radialAccelVar = number(dictionary, "radialAccelVar");
    _tangentialAccel = number(dictionary, "tangentialAccel");
    _tangentialAccelVar = number(dictionary, "tangentialAccelVar");
    // Any number other than 0 turns this on.
    _rotationIsDir = number(dictionary, "rotationIsDir") != 0.0f;
    // radius mode
    _startRadius = number(dictionary, "startRadius");
    _startRadiusVar = number(dictionary, "startRadiusVar");
    _endRadius = number(dictionary, "endRadius");
    _endRadiusVar = number(dictionary, "endRadiusVar");
    _rotatePerSecond = number(dictionary, "rotatePerSecond");
    _rotatePerSecondVar = number(dictionary, "rotatePerSecondVar");

    // Without a blendFunc map the current blend function stays. With one, both factors are
    // replaced, and a missing factor becomes 0.
    if (const Value* blend = find(dictionary, "blendFunc"); blend && blend->getType() == Value::Type::MAP) {
        // The factor passes through a float, which holds whole numbers up to 16777216 exactly, so
        // a GL constant such as 770 arrives unchanged.
        _blendFunc.src = static_cast<unsigned int>(number(blend->asValueMap(), "src"));
        _blendFunc.dst = static_cast<unsigned int>(number(blend->asValueMap(), "dst"));
    }

    // The texture: a file (beside the description first), else embedded data.
    const std::string textureName = text(dictionary, "texture");
    const std::string textureData = text(dictionary, "textureData");
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = nullptr;
    if (!textureName.empty()) {
        FileUtils* files = FileUtils::getInstance();
        // An absolute name must not get the directory put in front of it. A file beside the
        // description wins over one of the same name found from the bare name.
        if (!dirname.empty() && !files->isAbsolutePath(textureName) && files->isFileExist(dirname + textureName))
            texture = cache->addImage(dirname + textureName);
        else if (files->isFileExist(textureName))
            texture = cache->addImage(textureName);
        // With no file loaded, the name may still be a cache key: an embedded texture is cached
        // below under its name, so a second system from the same description finds it here and
        // skips the decoding.
        if (!texture)
            texture = cache->getTextureForKey(textureName);
    }
    // One line for a texture refused, with its reason.
    if (!texture && !textureData.empty()) {
        std::string problem;
        // Data without a name gets a key made from its hash, so equal data yields an equal key
        // within a run.
        texture = embeddedTexture(textureData,
                                  textureName.empty()
                                      ? "particle-texture:" + std::to_string(std::hash<std::string>{}(textureData))
                                      : textureName,
                                  problem);
        if (!texture)
            log("ParticleSystem: the embedded texture%s is refused: %s; particles are drawn without one",
                textureName.empty() ? "" : (" '" + textureName + "'").c_str(), problem.c_str());
    } else if (!texture && !textureName.empty()) {
        // Reached only when there is no embedded data to fall back on.
        log("ParticleSystem: texture '%s' not loaded; particles are drawn without one", textureName.c_str());
    }
    // A missing texture does not fail the load: the system is still usable, and a texture can be
    // set later.
    if (texture)
        setTexture(texture);
    return true;
}

} // namespace engine
