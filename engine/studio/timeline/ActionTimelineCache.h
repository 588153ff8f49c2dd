#pragma once

#include <string>

#include "engine/base/Map.h"
#include "engine/studio/timeline/ActionTimeline.h"

namespace engine {
namespace studio {
namespace timeline {

// Timeline actions read from editor files, kept per file; callers get clones.
class ActionTimelineCache {
public:
    static ActionTimelineCache* getInstance();
    static void destroyInstance();

    // A clone of the file's action (read on first use); null when unreadable.
    static ActionTimeline* createAction(const std::string& fileName);

    void init();
    // Forgets every cached action.
    void purge();
    void removeAction(const std::string& fileName);

    ActionTimeline* createActionFromJson(const std::string& fileName);
    ActionTimeline* createActionWithFlatBuffersFile(const std::string& fileName);
    ActionTimeline* createActionWithFlatBuffersForSimulator(const std::string& fileName);
    // The cached action itself (read and cached on first use), not a clone.
    ActionTimeline* loadAnimationActionWithFile(const std::string& fileName);
    ActionTimeline* loadAnimationActionWithFlatBuffersFile(const std::string& fileName);
    ActionTimeline* loadAnimationActionWithContent(const std::string& fileName, const std::string& content);

private:
    ActionTimelineCache() = default;
    ~ActionTimelineCache() = default;

    Map<std::string, ActionTimeline*> _animationActions;
};

} // namespace timeline
} // namespace studio
} // namespace engine
