/*
 * Keeps armature, animation and texture records by id and, when a config path is given, notes
 * which file added them, so one file's content can be dropped together. loadFile parses a file
 * into plain records, turns those into reference-counted data and passes them to the same add
 * methods that callers can use directly. A file's entry in _relativeDatas both lists what it added
 * and marks it as read: later loads return early until removeArmatureFileInfo erases the entry.
 * The async calls put the same loadFile through the task pool and report progress as files finish.
 */
#include "engine/studio/armature/ArmatureDataManager.h"

#include <algorithm>

#include "engine/base/AsyncTaskPool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/studio/EditorData.h"
#include "engine/studio/EditorFile.h"
#include "engine/studio/armature/ArmatureFileReader.h"

namespace engine {
namespace studio {

namespace {
ArmatureDataManager* g_armatureDataManager = nullptr;

// Keeps the trailing slash so a file name can be appended directly: "ui/hero.json" gives "ui/". A
// bare "hero.json" gives an empty folder, which leaves appended names unchanged.
std::string armatureFolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Copies the values as they are, with no change of unit. Colour and tweenRotate are not part of
// this step; key frames get their colour separately in makeAnimationData.
void copyPoseRecord(const PoseRecord& pose, BaseData* data) {
    data->x = pose.x;
    data->y = pose.y;
    data->skewX = pose.skewX;
    data->skewY = pose.skewY;
    data->scaleX = pose.scaleX;
    data->scaleY = pose.scaleY;
    data->zOrder = pose.z;
}

// Builds bones in record order, which becomes boneOrder, so the record has to list parents before
// their children. Each bone gets its name before addBoneData files it under that name.
ArmatureData* makeArmatureData(const ArmatureRecord& record) {
    ArmatureData* armature = ArmatureData::create();
    armature->name = record.name;
    for (const auto& b : record.bones) {
        BoneData* bone = BoneData::create();
        bone->name = b.name;
        bone->parentName = b.parent;
        copyPoseRecord(b.bind, bone);
        // Displays keep their record order, which is what getDisplayData indexes. A type that is
        // neither armature nor particle becomes a sprite, the one kind that carries a skin offset.
        for (const auto& d : b.displays) {
            DisplayData* display = nullptr;
            if (d.type == CS_DISPLAY_ARMATURE) {
                display = ArmatureDisplayData::create();
            } else if (d.type == CS_DISPLAY_PARTICLE) {
                display = ParticleDisplayData::create();
            } else {
                auto* sprite = SpriteDisplayData::create();
                copyPoseRecord(d.skin, &sprite->skinData);
                display = sprite;
            }
            display->displayName = d.name;
            bone->addDisplayData(display);
        }
        armature->addBoneData(bone);
    }
    return armature;
}

// Works from the inside out: frames go into a bone track, tracks into a movement, movements into
// the animation. Tracks and movements are named before they are added because the name is their
// key.
AnimationData* makeAnimationData(const AnimationRecord& record) {
    AnimationData* animation = AnimationData::create();
    animation->name = record.name;
    for (const auto& m : record.movements) {
        MovementData* movement = MovementData::create();
        movement->name = m.name;
        movement->duration = m.duration;
        movement->durationTo = m.durationTo;
        movement->durationTween = m.durationTween;
        movement->loop = m.loop;
        movement->tweenEasing = m.easing;
        movement->frameRate = m.frameRate;
        movement->scale = m.scale;
        for (const auto& b : m.bones) {
            MovementBoneData* bone = MovementBoneData::create();
            bone->name = b.name;
            bone->duration = static_cast<float>(m.duration);
            for (std::size_t i = 0; i < b.frames.size(); ++i) {
                const KeyFrameRecord& f = b.frames[i];
                FrameData* frame = FrameData::create();
                frame->frameID = f.frame;
                // A key lasts until the next one, and the last key until the movement ends. Keys
                // at 0, 10 and 25 in a 40-frame movement get 10, 15 and 15. This relies on the
                // record listing keys in ascending frame order.
                frame->duration = i + 1 < b.frames.size() ? b.frames[i + 1].frame - f.frame : m.duration - f.frame;
                copyPoseRecord(f.pose, frame);
                frame->isTween = f.tween;
                frame->tweenEasing = f.easing;
                frame->displayIndex = f.display;
                frame->strEvent = f.event;
                // The channels are copied even when the key has no colour of its own;
                // isUseColorInfo tells subtract whether they count.
                frame->isUseColorInfo = f.hasColor;
                frame->r = f.r;
                frame->g = f.g;
                frame->b = f.b;
                frame->a = f.a;
                bone->addFrameData(frame);
            }
            movement->addMovementBoneData(bone);
        }
        animation->addMovement(movement);
    }
    return animation;
}
} // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!g_armatureDataManager) {
        // The pointer is set before init() runs, so a getInstance() call made during init() would
        // get this same object instead of creating a second one.
        g_armatureDataManager = new ArmatureDataManager();
        g_armatureDataManager->init();
    }
    return g_armatureDataManager;
}

void ArmatureDataManager::destroyInstance() {
    if (g_armatureDataManager) {
        // Gives up the reference that new created. Queued async loads hold their own, so the
        // object can live on until they finish, while the next getInstance() call makes a new
        // manager.
        g_armatureDataManager->release();
        g_armatureDataManager = nullptr;
    }
}

ArmatureDataManager::~ArmatureDataManager() = default;

// Uses the full path as key when the file is found and the given path otherwise, so both forms of
// a path share one entry. The entry is created on first use, and its mere presence makes loadFile
// take the file as read.
ArmatureDataManager::RelativeData& ArmatureDataManager::relativeData(const std::string& configFilePath) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(configFilePath);
    return _relativeDatas[fullPath.empty() ? configFilePath : fullPath];
}

void ArmatureDataManager::addArmatureData(const std::string& id, ArmatureData* data,
                                          const std::string& configFilePath) {
    if (!data)
        return;
    // With an empty path the data belongs to no file, so removeArmatureFileInfo leaves it alone
    // and it goes only by its id. The animation and texture versions follow the same rule.
    if (!configFilePath.empty())
        relativeData(configFilePath).armatures.push_back(id);
    _armatureDatas.insert(id, data);
}

ArmatureData* ArmatureDataManager::getArmatureData(const std::string& id) const { return _armatureDatas.at(id); }
void ArmatureDataManager::removeArmatureData(const std::string& id) { _armatureDatas.erase(id); }

void ArmatureDataManager::addAnimationData(const std::string& id, AnimationData* data,
                                           const std::string& configFilePath) {
    if (!data)
        return;
    if (!configFilePath.empty())
        relativeData(configFilePath).animations.push_back(id);
    _animationDatas.insert(id, data);
}

AnimationData* ArmatureDataManager::getAnimationData(const std::string& id) const { return _animationDatas.at(id); }
void ArmatureDataManager::removeAnimationData(const std::string& id) { _animationDatas.erase(id); }

void ArmatureDataManager::addTextureData(const std::string& id, TextureData* data, const std::string& configFilePath) {
    if (!data)
        return;
    if (!configFilePath.empty())
        relativeData(configFilePath).textures.push_back(id);
    _textureDatas.insert(id, data);
}

TextureData* ArmatureDataManager::getTextureData(const std::string& id) const { return _textureDatas.at(id); }
void ArmatureDataManager::removeTextureData(const std::string& id) { _textureDatas.erase(id); }

void ArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                 const std::string& configFilePath) {
    if (plistPath.empty())
        return;
    // The plist is noted under the config file so that removeArmatureFileInfo can take its frames
    // out of the cache again.
    if (!configFilePath.empty())
        relativeData(configFilePath).plistFiles.push_back(plistPath);
    if (imagePath.empty())
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath);
    else
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
}

// Reads one armature file and registers its content. The key is worked out just as in
// relativeData, so the check below finds entries the add methods made.
void ArmatureDataManager::loadFile(const std::string& configFilePath, const std::string& imagePath,
                                   const std::string& plistPath) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(configFilePath);
    const std::string key = fullPath.empty() ? configFilePath : fullPath;
    if (_relativeDatas.count(key))
        return; // read already (under either path form)
    // A file that can't be loaded, is of another kind or doesn't parse returns before it is
    // marked, so a later call tries it again.
    EditorDocument doc;
    if (!loadEditorFile(configFilePath, doc) || !doc.json)
        return;
    if (doc.kind != "armature") {
        log("editor file \"%s\": kind \"%s\" holds no armatures (offset 0)", configFilePath.c_str(), doc.kind.c_str());
        return;
    }
    ArmatureFileRecord record;
    if (!readArmatureFile(*doc.json, configFilePath, record))
        return;
    // Marked explicitly because a valid file with no records would make no add call, and so would
    // get no entry and be parsed again each time.
    _relativeDatas[key]; // the file is known from now on
    // Sheet paths in the record are relative to the armature file. The folder comes from the path
    // as given, not from the full path.
    const std::string folder = armatureFolderOf(configFilePath);
    for (const auto& t : record.textures) {
        TextureData* texture = TextureData::create();
        texture->name = t.name;
        texture->width = t.width;
        texture->height = t.height;
        texture->pivotX = t.pivotX;
        texture->pivotY = t.pivotY;
        for (const auto& c : t.contours) {
            ContourData* contour = ContourData::create();
            for (const auto& v : c)
                contour->addVertex(Vec2(v.first, v.second));
            texture->addContourData(contour);
        }
        addTextureData(t.name, texture, configFilePath);
    }
    for (const auto& a : record.armatures)
        addArmatureData(a.name, makeArmatureData(a), configFilePath);
    for (const auto& a : record.animations)
        addAnimationData(a.name, makeAnimationData(a), configFilePath);
    // An empty image name must stay empty: with the folder in front it would no longer select the
    // plist-only overload in addSpriteFrameFromFile.
    if (_autoLoadSpriteFile)
        for (const auto& s : record.spriteSheets)
            addSpriteFrameFromFile(folder + s.plist, s.image.empty() ? std::string() : folder + s.image,
                                   configFilePath);
    // A sheet passed by the caller is loaded whatever _autoLoadSpriteFile says.
    if (!plistPath.empty())
        addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) { loadFile(configFilePath, "", ""); }

// The config file comes last here but first in loadFile. The parameters are all strings, so a
// mixed-up order would still compile.
void ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath) {
    loadFile(configFilePath, imagePath, plistPath);
}

// Queues one load and counts it toward the current batch. A null target or selector is allowed and
// means that no progress is reported.
void ArmatureDataManager::queueAsync(const std::string& imagePath, const std::string& plistPath,
                                     const std::string& configFilePath, Ref* target, SEL_SCHEDULE selector) {
    ++_asyncQueued;
    // The manager and the target stay alive until the progress call.
    retain();
    if (target)
        target->retain();
    AsyncTaskPool::getInstance()->enqueue(
        AsyncTaskPool::TaskType::TASK_IO,
        [this, target, selector](void*) {
            // A file that fails to load counts as done too, since loadFile returns no result. With
            // four files queued the first report is 0.25 and the last 1.0; files queued midway
            // raise the divisor, so progress can stand still or drop.
            ++_asyncDone;
            const float progress = static_cast<float>(_asyncDone) / static_cast<float>(_asyncQueued);
            // Reset after progress is computed, to avoid dividing zero by zero, but before the
            // selector runs, so a file queued from inside the selector starts a new batch at 0 of
            // 1.
            if (_asyncDone >= _asyncQueued)
                _asyncDone = _asyncQueued = 0;
            if (target && selector)
                (target->*selector)(progress);
            if (target)
                target->release();
            // Comes last because it may free the manager if destroyInstance() ran in the meantime;
            // no member may be used after it.
            release();
        },
        nullptr, [this, imagePath, plistPath, configFilePath]() { loadFile(configFilePath, imagePath, plistPath); });
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, Ref* target,
                                                   SEL_SCHEDULE selector) {
    queueAsync("", "", configFilePath, target, selector);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& imagePath, const std::string& plistPath,
                                                   const std::string& configFilePath, Ref* target,
                                                   SEL_SCHEDULE selector) {
    queueAsync(imagePath, plistPath, configFilePath, target, selector);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(configFilePath);
    // Uses find rather than relativeData, which would create an entry for an unknown file and so
    // mark it as read.
    auto it = _relativeDatas.find(fullPath.empty() ? configFilePath : fullPath);
    if (it == _relativeDatas.end())
        return;
    // Copied because the erase destroys the entry, and its lists are still needed below. With the
    // entry gone, loadFile will read the file again.
    const RelativeData data = it->second;
    _relativeDatas.erase(it);
    for (const auto& id : data.armatures)
        removeArmatureData(id);
    for (const auto& id : data.animations)
        removeAnimationData(id);
    for (const auto& id : data.textures)
        removeTextureData(id);
    for (const auto& plist : data.plistFiles)
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
}

} // namespace studio
} // namespace engine
