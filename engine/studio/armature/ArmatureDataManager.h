#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Map.h"
#include "engine/base/Ref.h"
#include "engine/studio/armature/ArmatureData.h"

namespace engine {
namespace studio {

// The progress selector of asynchronous loading: a member taking the share done.
using SEL_SCHEDULE = void (Ref::*)(float);

// Cache of armature, animation and texture data read from armature files,
// with what each file brought so that removing the file removes it.
class ArmatureDataManager : public Ref {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();
    ArmatureDataManager() = default;
    ~ArmatureDataManager() override;

    virtual bool init() { return true; }

    void addArmatureData(const std::string& id, ArmatureData* data, const std::string& configFilePath = "");
    ArmatureData* getArmatureData(const std::string& id) const;
    void removeArmatureData(const std::string& id);
    void addAnimationData(const std::string& id, AnimationData* data, const std::string& configFilePath = "");
    AnimationData* getAnimationData(const std::string& id) const;
    void removeAnimationData(const std::string& id);
    void addTextureData(const std::string& id, TextureData* data, const std::string& configFilePath = "");
    TextureData* getTextureData(const std::string& id) const;
    void removeTextureData(const std::string& id);
    const Map<std::string, ArmatureData*>& getArmatureDatas() const { return _armatureDatas; }
    const Map<std::string, AnimationData*>& getAnimationDatas() const { return _animationDatas; }
    const Map<std::string, TextureData*>& getTextureDatas() const { return _textureDatas; }

    // Reads an armature file once (a second call for the same file, in
    // either path form, does nothing); failures are logged.
    void addArmatureFileInfo(const std::string& configFilePath);
    // The same, then the sprite sheet plistPath over imagePath.
    void addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    // One task per file on the engine's task pool (later ticks); after each
    // file, target's selector hears the share of queued files done (1 last).
    void addArmatureFileInfoAsync(const std::string& configFilePath, Ref* target, SEL_SCHEDULE selector);
    void addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                  const std::string& configFilePath, Ref* target, SEL_SCHEDULE selector);
    // Forgets the file's data and the sprite sheets it loaded.
    void removeArmatureFileInfo(const std::string& configFilePath);
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");
    bool isAutoLoadSpriteFile() const { return _autoLoadSpriteFile; }

private:
    // What one file brought.
    struct RelativeData {
        std::vector<std::string> armatures;
        std::vector<std::string> animations;
        std::vector<std::string> textures;
        std::vector<std::string> plistFiles;
    };
    struct AsyncTarget {
        Ref* target;
        SEL_SCHEDULE selector;
    };

    RelativeData& relativeData(const std::string& configFilePath);
    void loadFile(const std::string& configFilePath, const std::string& imagePath, const std::string& plistPath);
    void queueAsync(const std::string& imagePath, const std::string& plistPath, const std::string& configFilePath,
                    Ref* target, SEL_SCHEDULE selector);

    Map<std::string, ArmatureData*> _armatureDatas;
    Map<std::string, AnimationData*> _animationDatas;
    Map<std::string, TextureData*> _textureDatas;
    std::unordered_map<std::string, RelativeData> _relativeDatas; // by full path
    bool _autoLoadSpriteFile = true;
    int _asyncQueued = 0;
    int _asyncDone = 0;
};

} // namespace studio
} // namespace engine
