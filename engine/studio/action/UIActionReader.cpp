#include "engine/studio/action/UIActionReader.h"

#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/studio/action/ActionFrame.h"

namespace engine {
namespace studio {

namespace {
using JsonValue = rapidjson::Value;

class UIActionJsonReader {
public:
    explicit UIActionJsonReader(const std::string& label) : _label(label) {}

    static const JsonValue* find(const JsonValue& o, const char* key) {
        auto it = o.FindMember(key);
        return it == o.MemberEnd() ? nullptr : &it->value;
    }
    void wrongKind(const std::string& path, const char* expected) const {
        log("%s: actions: %s is not %s; ignored", _label.c_str(), path.c_str(), expected);
    }
    void integer(const JsonValue& o, const char* key, const std::string& path, int& out, int low = INT_MIN,
                 int high = INT_MAX) const {
        const JsonValue* v = find(o, key);
        if (!v)
            return;
        if (!v->IsNumber() || !std::isfinite(v->GetDouble()) || v->GetDouble() < low || v->GetDouble() > high) {
            wrongKind(path + "." + key, "a number in range");
            return;
        }
        out = static_cast<int>(v->GetDouble());
    }
    void number(const JsonValue& o, const char* key, const std::string& path, float& out) const {
        const JsonValue* v = find(o, key);
        if (!v)
            return;
        if (!v->IsNumber() || !std::isfinite(v->GetDouble()) || std::fabs(v->GetDouble()) > 1e30) {
            wrongKind(path + "." + key, "a finite number");
            return;
        }
        out = static_cast<float>(v->GetDouble());
    }
    void boolean(const JsonValue& o, const char* key, const std::string& path, bool& out) const {
        const JsonValue* v = find(o, key);
        if (!v)
            return;
        if (!v->IsBool()) {
            wrongKind(path + "." + key, "a boolean");
            return;
        }
        out = v->GetBool();
    }
    void text(const JsonValue& o, const char* key, const std::string& path, std::string& out) const {
        const JsonValue* v = find(o, key);
        if (!v)
            return;
        if (!v->IsString()) {
            wrongKind(path + "." + key, "a string");
            return;
        }
        out.assign(v->GetString(), v->GetStringLength());
    }

private:
    std::string _label;
};

int frameTypeOf(const std::string& type) {
    if (type == "move")
        return kKeyframeMove;
    if (type == "scale")
        return kKeyframeScale;
    if (type == "rotation")
        return kKeyframeRotate;
    if (type == "tint")
        return kKeyframeTint;
    if (type == "fade")
        return kKeyframeFade;
    return -1;
}

void readUIFrame(const UIActionJsonReader& r, const JsonValue& f, const std::string& path,
                 UIActionFrameRecord& out) {
    r.integer(f, "frame", path, out.frame, 0);
    r.integer(f, "easing", path, out.easing, -1, 10000);
    if (const JsonValue* params = UIActionJsonReader::find(f, "easingParams")) {
        if (!params->IsArray()) {
            r.wrongKind(path + ".easingParams", "an array");
        } else {
            for (rapidjson::SizeType i = 0; i < params->Size(); ++i)
                if ((*params)[i].IsNumber() && std::isfinite((*params)[i].GetDouble()))
                    out.easingParams.push_back(static_cast<float>((*params)[i].GetDouble()));
        }
    }
    switch (out.type) {
    case kKeyframeMove:
        r.number(f, "x", path, out.x);
        r.number(f, "y", path, out.y);
        break;
    case kKeyframeScale:
        r.number(f, "scaleX", path, out.scaleX);
        r.number(f, "scaleY", path, out.scaleY);
        break;
    case kKeyframeRotate: r.number(f, "rotation", path, out.rotation); break;
    case kKeyframeFade: r.integer(f, "opacity", path, out.opacity, 0, 255); break;
    case kKeyframeTint:
        r.integer(f, "r", path, out.color[0], 0, 255);
        r.integer(f, "g", path, out.color[1], 0, 255);
        r.integer(f, "b", path, out.color[2], 0, 255);
        break;
    default: break;
    }
}

} // namespace

bool readUIActionSection(const rapidjson::Value& section, const std::string& label,
                         std::vector<UIActionRecord>& out) {
    UIActionJsonReader r(label);
    if (!section.IsArray()) {
        r.wrongKind("actions", "an array");
        return false;
    }
    for (rapidjson::SizeType i = 0; i < section.Size(); ++i) {
        const std::string path = "actions[" + std::to_string(i) + "]";
        const JsonValue& a = section[i];
        if (!a.IsObject()) {
            r.wrongKind(path, "an object");
            continue;
        }
        UIActionRecord action;
        r.text(a, "name", path, action.name);
        r.boolean(a, "loop", path, action.loop);
        r.number(a, "unitTime", path, action.unitTime);
        if (action.unitTime < 0.0f)
            action.unitTime = 0.0f;
        const JsonValue* nodes = UIActionJsonReader::find(a, "nodes");
        if (nodes && !nodes->IsArray())
            r.wrongKind(path + ".nodes", "an array");
        for (rapidjson::SizeType k = 0; nodes && nodes->IsArray() && k < nodes->Size(); ++k) {
            const std::string npath = path + ".nodes[" + std::to_string(k) + "]";
            const JsonValue& n = (*nodes)[k];
            if (!n.IsObject()) {
                r.wrongKind(npath, "an object");
                continue;
            }
            UIActionNodeRecord node;
            r.integer(n, "actionTag", npath, node.actionTag);
            const JsonValue* frames = UIActionJsonReader::find(n, "frames");
            if (frames && !frames->IsArray())
                r.wrongKind(npath + ".frames", "an array");
            for (rapidjson::SizeType m = 0; frames && frames->IsArray() && m < frames->Size(); ++m) {
                const std::string fpath = npath + ".frames[" + std::to_string(m) + "]";
                const JsonValue& f = (*frames)[m];
                if (!f.IsObject()) {
                    r.wrongKind(fpath, "an object");
                    continue;
                }
                std::string type;
                r.text(f, "type", fpath, type);
                UIActionFrameRecord frame;
                frame.type = frameTypeOf(type);
                if (frame.type < 0) {
                    r.wrongKind(fpath + ".type", "\"move\", \"scale\", \"rotation\", \"tint\" or \"fade\"");
                    continue;
                }
                readUIFrame(r, f, fpath, frame);
                node.frames.push_back(std::move(frame));
            }
            action.nodes.push_back(std::move(node));
        }
        out.push_back(std::move(action));
    }
    return true;
}

} // namespace studio
} // namespace engine
