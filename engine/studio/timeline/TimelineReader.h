#pragma once

// The "timeline" section of our editor files (docs/formats/editor.md) as
// plain data, and the timeline action built from it.

#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace engine {
namespace studio {
namespace timeline {

class ActionTimeline;

struct TimelineFrameRecord {
    int frame = 0;
    bool tween = true;
    float x = 0.0f, y = 0.0f; // position, scale, skew, rotation skew, anchor
    float rotation = 0.0f;
    int color[3] = {255, 255, 255};
    int alpha = 255;
    bool visible = true;
    int zOrder = 0;
    std::string text;  // texture name or event name
    int innerType = 0; // 0 loop, 1 once, 2 single frame
    int start = 0, end = 0, single = 0;
    std::string animation; // inner action: play this named range
};

struct TimelineRecord {
    int actionTag = 0;
    std::string property;
    std::vector<TimelineFrameRecord> frames;
};

struct AnimationRecord {
    std::string name;
    int start = 0;
    int end = 0;
};

struct TimelineSectionRecord {
    int duration = 0;
    float speed = 1.0f;
    std::vector<AnimationRecord> animations;
    std::vector<TimelineRecord> timelines;
};

// The properties a timeline may drive.
bool isTimelineProperty(const std::string& property);

// Reads a "timeline" object. Values of the wrong kind, timelines of unknown
// properties and frames that are not objects are logged (label names the
// file) and left out; false only when the section is not an object.
bool readTimelineSection(const rapidjson::Value& section, const std::string& label, TimelineSectionRecord& out);

// A new (autoreleased) action holding the section's timelines and ranges.
ActionTimeline* buildActionTimeline(const TimelineSectionRecord& record);

} // namespace timeline
} // namespace studio
} // namespace engine
