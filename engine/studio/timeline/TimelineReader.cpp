#include "engine/studio/timeline/TimelineReader.h"

#include <climits>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace studio {
namespace timeline {

namespace {
using JsonValue = rapidjson::Value;

const char* const kProperties[] = {"position", "scale", "rotation", "skew", "rotationSkew", "anchor", "color",
                                   "alpha", "visible", "texture", "zOrder", "event", "innerAction"};

// Reads one member when present, logging a value of the wrong kind.
class SectionReader {
public:
    explicit SectionReader(const std::string& label) : _label(label) {}

    const JsonValue* find(const JsonValue& object, const char* key) const {
        auto it = object.FindMember(key);
        return it == object.MemberEnd() ? nullptr : &it->value;
    }

    void wrongKind(const std::string& path, const char* expected) const {
        log("%s: timeline: %s is not %s; ignored", _label.c_str(), path.c_str(), expected);
    }

    void integer(const JsonValue& object, const char* key, const std::string& path, int& out, int low = INT_MIN,
                 int high = INT_MAX) const {
        const JsonValue* v = find(object, key);
        if (!v)
            return;
        if (!v->IsNumber() || !std::isfinite(v->GetDouble()) || v->GetDouble() < low || v->GetDouble() > high) {
            wrongKind(path + "." + key, "a number in range");
            return;
        }
        out = static_cast<int>(v->GetDouble());
    }

    void number(const JsonValue& object, const char* key, const std::string& path, float& out) const {
        const JsonValue* v = find(object, key);
        if (!v)
            return;
        if (!v->IsNumber() || !std::isfinite(v->GetDouble()) || std::fabs(v->GetDouble()) > 1e30) {
            wrongKind(path + "." + key, "a finite number");
            return;
        }
        out = static_cast<float>(v->GetDouble());
    }

    void boolean(const JsonValue& object, const char* key, const std::string& path, bool& out) const {
        const JsonValue* v = find(object, key);
        if (!v)
            return;
        if (!v->IsBool()) {
            wrongKind(path + "." + key, "a boolean");
            return;
        }
        out = v->GetBool();
    }

    void text(const JsonValue& object, const char* key, const std::string& path, std::string& out) const {
        const JsonValue* v = find(object, key);
        if (!v)
            return;
        if (!v->IsString()) {
            wrongKind(path + "." + key, "a string");
            return;
        }
        out.assign(v->GetString(), v->GetStringLength());
    }

    const std::string& label() const { return _label; }

private:
    std::string _label;
};

void readFrame(const SectionReader& r, const JsonValue& f, const std::string& path, const std::string& property,
               TimelineFrameRecord& out) {
    r.integer(f, "frame", path, out.frame, 0);
    r.boolean(f, "tween", path, out.tween);
    if (property == "scale") {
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
        r.integer(f, "start", path, out.start);
        r.integer(f, "end", path, out.end);
        r.integer(f, "single", path, out.single);
        r.text(f, "animation", path, out.animation);
    }
}
} // namespace

bool isTimelineProperty(const std::string& property) {
    for (const char* known : kProperties)
        if (property == known)
            return true;
    return false;
}

bool readTimelineSection(const rapidjson::Value& section, const std::string& label, TimelineSectionRecord& out) {
    SectionReader r(label);
    if (!section.IsObject()) {
        log("%s: timeline: the section is not an object", label.c_str());
        return false;
    }
    r.integer(section, "duration", "timeline", out.duration, 0);
    r.number(section, "speed", "timeline", out.speed);
    if (const JsonValue* animations = r.find(section, "animations")) {
        if (!animations->IsArray()) {
            r.wrongKind("timeline.animations", "an array");
        } else {
            for (rapidjson::SizeType i = 0; i < animations->Size(); ++i) {
                const std::string path = "timeline.animations[" + std::to_string(i) + "]";
                const JsonValue& a = (*animations)[i];
                if (!a.IsObject()) {
                    r.wrongKind(path, "an object");
                    continue;
                }
                AnimationRecord record;
                r.text(a, "name", path, record.name);
                r.integer(a, "start", path, record.start);
                r.integer(a, "end", path, record.end);
                out.animations.push_back(record);
            }
        }
    }
    const JsonValue* timelines = r.find(section, "timelines");
    if (!timelines)
        return true;
    if (!timelines->IsArray()) {
        r.wrongKind("timeline.timelines", "an array");
        return true;
    }
    for (rapidjson::SizeType i = 0; i < timelines->Size(); ++i) {
        const std::string path = "timeline.timelines[" + std::to_string(i) + "]";
        const JsonValue& t = (*timelines)[i];
        if (!t.IsObject()) {
            r.wrongKind(path, "an object");
            continue;
        }
        TimelineRecord record;
        r.integer(t, "actionTag", path, record.actionTag);
        r.text(t, "property", path, record.property);
        if (!isTimelineProperty(record.property)) {
            log("%s: timeline: %s.property \"%s\" is unknown; timeline skipped", label.c_str(), path.c_str(),
                record.property.c_str());
            continue;
        }
        if (const JsonValue* frames = r.find(t, "frames")) {
            if (!frames->IsArray()) {
                r.wrongKind(path + ".frames", "an array");
            } else {
                for (rapidjson::SizeType k = 0; k < frames->Size(); ++k) {
                    const std::string framePath = path + ".frames[" + std::to_string(k) + "]";
                    if (!(*frames)[k].IsObject()) {
                        r.wrongKind(framePath, "an object");
                        continue;
                    }
                    TimelineFrameRecord frame;
                    readFrame(r, (*frames)[k], framePath, record.property, frame);
                    record.frames.push_back(frame);
                }
            }
        }
        out.timelines.push_back(std::move(record));
    }
    return true;
}

} // namespace timeline
} // namespace studio
} // namespace engine
