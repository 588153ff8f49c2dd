/*
 * Reads the "timeline" section of a parsed JSON document into plain records, without creating any
 * engine objects. readTimelineSection takes the section's own values first, then the named ranges,
 * then each timeline with its frames, and readFrame picks the keys to read by the timeline's
 * property. Problems are logged and reading goes on, so one bad entry does not lose the rest of
 * the section.
 */
#include "engine/studio/timeline/TimelineReader.h"

#include "engine/base/Log.h"
#include "engine/studio/JsonSectionReader.h"

namespace engine {
namespace studio {
namespace timeline {

namespace {
using JsonValue = rapidjson::Value;

// A new property needs an entry here, a branch in readFrame and one in the builder's makeFrame.
// With only the entry, its timelines would be accepted but end up without frames.
const char* const kProperties[] = {"position", "scale",   "rotation", "skew",   "rotationSkew", "anchor",     "color",
                                   "alpha",    "visible", "texture",  "zOrder", "event",        "innerAction"};

void readFrame(const JsonSectionReader& r, const JsonValue& f, const std::string& path, const std::string& property,
               TimelineFrameRecord& out) {
    r.integer(f, "frame", path, out.frame, 0);
    r.boolean(f, "tween", path, out.tween);
    if (property == "scale") {
        // The record's x and y start at 0, which would make a scaled node vanish. This has to run
        // before the reads below so that an axis left out of the file keeps scale 1.
        out.x = out.y = 1.0f;
    }
    if (property == "position" || property == "scale" || property == "skew" || property == "rotationSkew" ||
        property == "anchor") {
        r.number(f, "x", path, out.x);
        r.number(f, "y", path, out.y);
    } else if (property == "rotation") {
        r.number(f, "rotation", path, out.rotation);
    } else if (property == "color") {
        r.integer(f, "r", path, out.color[0], 0, 255);
        r.integer(f, "g", path, out.color[1], 0, 255);
        r.integer(f, "b", path, out.color[2], 0, 255);
    } else if (property == "alpha") {
        r.integer(f, "alpha", path, out.alpha, 0, 255);
    } else if (property == "visible") {
        r.boolean(f, "visible", path, out.visible);
    } else if (property == "texture") {
        r.text(f, "texture", path, out.text);
    } else if (property == "zOrder") {
        r.integer(f, "zOrder", path, out.zOrder);
    } else if (property == "event") {
        r.text(f, "event", path, out.text);
    } else if (property == "innerAction") {
        // Set before reading, so a frame without a type loops. An unrecognised type is reported
        // and leaves innerType at its default of 0, which is also loop.
        std::string type = "loop";
        r.text(f, "type", path, type);
        if (type == "loop")
            out.innerType = 0;
        else if (type == "once")
            out.innerType = 1;
        else if (type == "single")
            out.innerType = 2;
        else
            r.wrongKind(path + ".type", "\"loop\", \"once\" or \"single\"");
        // Read whatever the type is; the type decides later which of them matter.
        r.integer(f, "start", path, out.start);
        r.integer(f, "end", path, out.end);
        r.integer(f, "single", path, out.single);
        r.text(f, "animation", path, out.animation);
    }
}
} // namespace

bool isTimelineProperty(const std::string& property) {
    // The comparison is exact, including case: "zOrder" is known, "zorder" is not.
    for (const char* known : kProperties)
        if (property == known)
            return true;
    return false;
}

// Appends to the lists in out and does not clear them, so pass a fresh record. A true result means
// only that the section was an object; entries may still have been left out.
bool readTimelineSection(const rapidjson::Value& section, const std::string& label, TimelineSectionRecord& out) {
    JsonSectionReader r(label, "timeline");
    if (!section.IsObject()) {
        log("%s: timeline: the section is not an object", label.c_str());
        return false;
    }
    r.integer(section, "duration", "timeline", out.duration, 0);
    r.number(section, "speed", "timeline", out.speed);
    r.objects(section, "animations", "timeline", [&](const JsonValue& a, const std::string& path) {
        AnimationRecord record;
        r.text(a, "name", path, record.name);
        r.integer(a, "start", path, record.start);
        r.integer(a, "end", path, record.end);
        out.animations.push_back(record);
    });
    r.objects(section, "timelines", "timeline", [&](const JsonValue& t, const std::string& path) {
        TimelineRecord record;
        r.integer(t, "actionTag", path, record.actionTag);
        r.text(t, "property", path, record.property);
        // Checked before the frames are read, because readFrame chooses its keys by this property.
        if (!isTimelineProperty(record.property)) {
            log("%s: timeline: %s.property \"%s\" is unknown; timeline skipped", label.c_str(), path.c_str(),
                record.property.c_str());
            // Leaves only the callback for this one timeline; the following ones are still read.
            return;
        }
        r.objects(t, "frames", path, [&](const JsonValue& f, const std::string& framePath) {
            TimelineFrameRecord frame;
            readFrame(r, f, framePath, record.property, frame);
            record.frames.push_back(frame);
        });
        // Moved so that the frame list is not copied; record is not used again after this.
        out.timelines.push_back(std::move(record));
    });
    return true;
}

} // namespace timeline
} // namespace studio
} // namespace engine
