/*
 * Reads UI actions from JSON into plain records, without creating engine objects. It walks down
 * three levels, actions, nodes and frames, and each level fills a local record that is moved into
 * its parent when done. The section reader gets the field path at each level, so a logged problem
 * can name the exact place. Fields that are not read keep the defaults of their record.
 */
#include "engine/studio/action/UIActionReader.h"

#include <cmath>

#include "engine/studio/JsonSectionReader.h"
#include "engine/studio/action/ActionFrame.h"

namespace engine {
namespace studio {

namespace {
using JsonValue = rapidjson::Value;

// Gives -1 for an unknown name and also for an empty one, which is what a frame without a type has
// here.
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

// The caller must have set out.type before, as it decides which value fields are read. A move
// frame that also carries "opacity" keeps the default 255 there.
void readUIFrame(const JsonSectionReader& r, const JsonValue& f, const std::string& path, UIActionFrameRecord& out) {
    r.integer(f, "frame", path, out.frame, 0);
    r.integer(f, "easing", path, out.easing, -1, 10000);
    if (const JsonValue* params = JsonSectionReader::find(f, "easingParams")) {
        if (!params->IsArray()) {
            r.wrongKind(path + ".easingParams", "an array");
        } else {
            // Entries that are not finite numbers are dropped without a log and the later ones
            // move up: [1, "a", 2] becomes {1, 2}. Positions in the result can therefore differ
            // from those in the file.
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
        case kKeyframeRotate:
            r.number(f, "rotation", path, out.rotation);
            break;
        case kKeyframeFade:
            r.integer(f, "opacity", path, out.opacity, 0, 255);
            break;
        case kKeyframeTint:
            r.integer(f, "r", path, out.color[0], 0, 255);
            r.integer(f, "g", path, out.color[1], 0, 255);
            r.integer(f, "b", path, out.color[2], 0, 255);
            break;
        default:
            break;
    }
}

} // namespace

bool readUIActionSection(const rapidjson::Value& section, const std::string& label, std::vector<UIActionRecord>& out) {
    JsonSectionReader r(label, "actions");
    // Without an array there is nothing to walk, so out is left as it was.
    if (!section.IsArray()) {
        r.wrongKind("actions", "an array");
        return false;
    }
    r.eachObject(section, "actions", [&](const JsonValue& a, const std::string& path) {
        UIActionRecord action;
        r.text(a, "name", path, action.name);
        r.boolean(a, "loop", path, action.loop);
        r.number(a, "unitTime", path, action.unitTime);
        // Time can't run backwards; at 0 all frames fall on the same moment and the total time is
        // 0.
        if (action.unitTime < 0.0f)
            action.unitTime = 0.0f;
        r.objects(a, "nodes", path, [&](const JsonValue& n, const std::string& npath) {
            UIActionNodeRecord node;
            r.integer(n, "actionTag", npath, node.actionTag);
            r.objects(n, "frames", npath, [&](const JsonValue& f, const std::string& fpath) {
                std::string type;
                r.text(f, "type", fpath, type);
                UIActionFrameRecord frame;
                frame.type = frameTypeOf(type);
                if (frame.type < 0) {
                    r.wrongKind(fpath + ".type", "\"move\", \"scale\", \"rotation\", \"tint\" or \"fade\"");
                    // Leaves only this frame's function: the node and its other frames are still
                    // read.
                    return;
                }
                readUIFrame(r, f, fpath, frame);
                node.frames.push_back(std::move(frame));
            });
            action.nodes.push_back(std::move(node));
        });
        out.push_back(std::move(action));
    });
    return true;
}

} // namespace studio
} // namespace engine
