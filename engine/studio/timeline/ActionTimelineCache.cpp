/*
 * Reads timeline actions from editor files and keeps one per file. The load methods look up the
 * full path, and on a miss parse the document, build the action from its "timeline" section and
 * store it. The create methods go through the same load and return a clone, so the stored action
 * serves as a template. All use the single instance that getInstance makes on demand.
 */
#include "engine/studio/timeline/ActionTimelineCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/studio/EditorData.h"
#include "engine/studio/EditorFile.h"
#include "engine/studio/timeline/TimelineReader.h"

namespace engine {
namespace studio {
namespace timeline {

namespace {
ActionTimelineCache* g_timelineCache = nullptr;

// Gives null when the document is not an object, has no "timeline" section or has one that cannot
// be read. The label goes into the log messages.
ActionTimeline* actionFromDocument(const EditorDocument& doc, const std::string& label) {
    const rapidjson::Value* section = nullptr;
    if (doc.json && doc.json->IsObject()) {
        auto it = doc.json->FindMember("timeline");
        if (it != doc.json->MemberEnd())
            section = &it->value;
    }
    if (!section) {
        log("%s: no \"timeline\" section", label.c_str());
        return nullptr;
    }
    TimelineSectionRecord record;
    if (!readTimelineSection(*section, label, record))
        return nullptr;
    return buildActionTimeline(record);
}
} // namespace

// A call after destroyInstance makes a new, empty cache.
ActionTimelineCache* ActionTimelineCache::getInstance() {
    if (!g_timelineCache) {
        g_timelineCache = new ActionTimelineCache();
        g_timelineCache->init();
    }
    return g_timelineCache;
}

void ActionTimelineCache::destroyInstance() {
    delete g_timelineCache;
    g_timelineCache = nullptr;
}

ActionTimeline* ActionTimelineCache::createAction(const std::string& fileName) {
    return getInstance()->createActionFromJson(fileName);
}

void ActionTimelineCache::init() { _animationActions.clear(); }

void ActionTimelineCache::purge() { _animationActions.clear(); }

// Erases under both keys: an entry is stored under the plain name if the path did not resolve when
// it was loaded.
void ActionTimelineCache::removeAction(const std::string& fileName) {
    _animationActions.erase(FileUtils::getInstance()->fullPathForFilename(fileName));
    _animationActions.erase(fileName);
}

// Each caller gets its own playhead and target, so several nodes can play the same file
// independently.
ActionTimeline* ActionTimelineCache::createActionFromJson(const std::string& fileName) {
    ActionTimeline* action = loadAnimationActionWithFile(fileName);
    return action ? action->clone() : nullptr;
}

// Shares the load path and the cache entry with createActionFromJson, so a file already loaded by
// either is not read again.
ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersFile(const std::string& fileName) {
    return createActionFromJson(fileName);
}

ActionTimeline* ActionTimelineCache::createActionWithFlatBuffersForSimulator(const std::string& fileName) {
    return createActionFromJson(fileName);
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFlatBuffersFile(const std::string& fileName) {
    return loadAnimationActionWithFile(fileName);
}

ActionTimeline* ActionTimelineCache::loadAnimationActionWithFile(const std::string& fileName) {
    // Different names that resolve to one full path share an entry. An empty path means the name
    // did not resolve, and the name itself becomes the key.
    const std::string key = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (ActionTimeline* cached = _animationActions.at(key.empty() ? fileName : key))
        return cached;
    EditorDocument doc;
    if (!loadEditorFile(fileName, doc))
        return nullptr;
    ActionTimeline* action = actionFromDocument(doc, fileName);
    // A failure is not stored, so the next call tries the file again.
    if (action)
        _animationActions.insert(key.empty() ? fileName : key, action);
    return action;
}

// The content is used only on a cache miss. To load changed content under the same name, call
// removeAction first.
ActionTimeline* ActionTimelineCache::loadAnimationActionWithContent(const std::string& fileName,
                                                                    const std::string& content) {
    const std::string key = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (ActionTimeline* cached = _animationActions.at(key.empty() ? fileName : key))
        return cached;
    EditorDocument doc;
    if (!readEditorBytes(content, fileName, doc))
        return nullptr;
    ActionTimeline* action = actionFromDocument(doc, fileName);
    if (action)
        _animationActions.insert(key.empty() ? fileName : key, action);
    return action;
}

} // namespace timeline
} // namespace studio
} // namespace engine
