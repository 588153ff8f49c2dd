#include "engine/studio/armature/ArmatureFileReader.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace studio {

namespace {
using JsonValue = rapidjson::Value;
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

class ArmatureJsonReader {
public:
    explicit ArmatureJsonReader(const std::string& label) : _label(label) {}

    static const JsonValue* find(const JsonValue& object, const char* key) {
        auto it = object.FindMember(key);
        return it == object.MemberEnd() ? nullptr : &it->value;
    }

    void wrongKind(const std::string& path, const char* expected) const {
        log("%s: armature: %s is not %s; ignored", _label.c_str(), path.c_str(), expected);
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

    // Calls each(entry, path) for the objects of an array member.
    template <typename F>
    void objects(const JsonValue& o, const char* key, const std::string& path, F each) const {
        const JsonValue* v = find(o, key);
        if (!v)
            return;
        const std::string here = path.empty() ? key : path + "." + key;
        if (!v->IsArray()) {
            wrongKind(here, "an array");
            return;
        }
        for (rapidjson::SizeType i = 0; i < v->Size(); ++i) {
            const std::string item = here + "[" + std::to_string(i) + "]";
            if (!(*v)[i].IsObject()) {
                wrongKind(item, "an object");
                continue;
            }
            each((*v)[i], item);
        }
    }

    void pose(const JsonValue& o, const std::string& path, PoseRecord& out) const {
        number(o, "x", path, out.x);
        number(o, "y", path, out.y);
        float degrees = 0.0f;
        if (find(o, "rotation")) {
            number(o, "rotation", path, degrees);
            out.skewX = out.skewY = degrees * kRadiansPerDegree;
        }
        if (find(o, "skewX")) {
            degrees = out.skewX / kRadiansPerDegree;
            number(o, "skewX", path, degrees);
            out.skewX = degrees * kRadiansPerDegree;
        }
        if (find(o, "skewY")) {
            degrees = out.skewY / kRadiansPerDegree;
            number(o, "skewY", path, degrees);
            out.skewY = degrees * kRadiansPerDegree;
        }
        number(o, "scaleX", path, out.scaleX);
        number(o, "scaleY", path, out.scaleY);
        integer(o, "z", path, out.z, -1000000, 1000000);
    }

private:
    std::string _label;
};

int displayType(const ArmatureJsonReader& r, const JsonValue& d, const std::string& path) {
    std::string type = "sprite";
    r.text(d, "type", path, type);
    if (type == "sprite")
        return 0;
    if (type == "armature")
        return 1;
    if (type == "particle")
        return 2;
    r.wrongKind(path + ".type", "\"sprite\", \"armature\" or \"particle\"");
    return 0;
}

void readKeyFrame(const ArmatureJsonReader& r, const JsonValue& f, const std::string& path, KeyFrameRecord& out) {
    r.integer(f, "frame", path, out.frame, 0);
    r.pose(f, path, out.pose);
    r.boolean(f, "tween", path, out.tween);
    r.integer(f, "easing", path, out.easing, -2, 1000);
    r.integer(f, "display", path, out.display, -1);
    r.text(f, "event", path, out.event);
    if (const JsonValue* color = ArmatureJsonReader::find(f, "color")) {
        if (!color->IsObject()) {
            r.wrongKind(path + ".color", "an object");
        } else {
            out.hasColor = true;
            r.integer(*color, "r", path + ".color", out.r, 0, 255);
            r.integer(*color, "g", path + ".color", out.g, 0, 255);
            r.integer(*color, "b", path + ".color", out.b, 0, 255);
            r.integer(*color, "a", path + ".color", out.a, 0, 255);
        }
    }
}
} // namespace

bool readArmatureFile(const rapidjson::Value& doc, const std::string& label, ArmatureFileRecord& out) {
    if (!doc.IsObject()) {
        log("%s: armature: the file is not a JSON object", label.c_str());
        return false;
    }
    ArmatureJsonReader r(label);
    r.objects(doc, "textures", "", [&](const JsonValue& t, const std::string& path) {
        TextureRecord texture;
        r.text(t, "name", path, texture.name);
        r.number(t, "width", path, texture.width);
        r.number(t, "height", path, texture.height);
        r.number(t, "pivotX", path, texture.pivotX);
        r.number(t, "pivotY", path, texture.pivotY);
        if (const JsonValue* contours = ArmatureJsonReader::find(t, "contours")) {
            if (!contours->IsArray()) {
                r.wrongKind(path + ".contours", "an array");
            } else {
                for (rapidjson::SizeType i = 0; i < contours->Size(); ++i) {
                    const JsonValue& c = (*contours)[i];
                    const std::string cpath = path + ".contours[" + std::to_string(i) + "]";
                    if (!c.IsArray()) {
                        r.wrongKind(cpath, "an array");
                        continue;
                    }
                    std::vector<std::pair<float, float>> vertices;
                    for (rapidjson::SizeType k = 0; k < c.Size(); ++k) {
                        const std::string vpath = cpath + "[" + std::to_string(k) + "]";
                        if (!c[k].IsObject()) {
                            r.wrongKind(vpath, "an object");
                            continue;
                        }
                        float x = 0.0f, y = 0.0f;
                        r.number(c[k], "x", vpath, x);
                        r.number(c[k], "y", vpath, y);
                        vertices.emplace_back(x, y);
                    }
                    texture.contours.push_back(std::move(vertices));
                }
            }
        }
        out.textures.push_back(std::move(texture));
    });
    r.objects(doc, "spriteSheets", "", [&](const JsonValue& s, const std::string& path) {
        SpriteSheetRecord sheet;
        r.text(s, "plist", path, sheet.plist);
        r.text(s, "image", path, sheet.image);
        if (sheet.plist.empty())
            r.wrongKind(path + ".plist", "a file name");
        else
            out.spriteSheets.push_back(sheet);
    });
    r.objects(doc, "armatures", "", [&](const JsonValue& a, const std::string& path) {
        ArmatureRecord armature;
        r.text(a, "name", path, armature.name);
        r.objects(a, "bones", path, [&](const JsonValue& b, const std::string& bpath) {
            BoneRecord bone;
            r.text(b, "name", bpath, bone.name);
            r.text(b, "parent", bpath, bone.parent);
            r.pose(b, bpath, bone.bind);
            r.objects(b, "displays", bpath, [&](const JsonValue& d, const std::string& dpath) {
                DisplayRecord display;
                display.type = displayType(r, d, dpath);
                r.text(d, "name", dpath, display.name);
                r.pose(d, dpath, display.skin);
                bone.displays.push_back(std::move(display));
            });
            if (bone.name.empty())
                r.wrongKind(bpath + ".name", "a bone name");
            else
                armature.bones.push_back(std::move(bone));
        });
        out.armatures.push_back(std::move(armature));
    });
    r.objects(doc, "animations", "", [&](const JsonValue& a, const std::string& path) {
        AnimationRecord animation;
        r.text(a, "name", path, animation.name);
        r.objects(a, "movements", path, [&](const JsonValue& m, const std::string& mpath) {
            MovementRecord movement;
            r.text(m, "name", mpath, movement.name);
            r.integer(m, "duration", mpath, movement.duration, 0);
            r.integer(m, "durationTo", mpath, movement.durationTo, 0);
            r.integer(m, "durationTween", mpath, movement.durationTween, 0);
            r.boolean(m, "loop", mpath, movement.loop);
            r.integer(m, "easing", mpath, movement.easing, -2, 1000);
            r.number(m, "frameRate", mpath, movement.frameRate);
            if (movement.frameRate < 0.0f)
                movement.frameRate = 0.0f;
            r.number(m, "scale", mpath, movement.scale);
            r.objects(m, "bones", mpath, [&](const JsonValue& b, const std::string& bpath) {
                MovementBoneRecord bone;
                r.text(b, "name", bpath, bone.name);
                r.objects(b, "frames", bpath, [&](const JsonValue& f, const std::string& fpath) {
                    KeyFrameRecord frame;
                    readKeyFrame(r, f, fpath, frame);
                    bone.frames.push_back(std::move(frame));
                });
                std::stable_sort(bone.frames.begin(), bone.frames.end(),
                                 [](const KeyFrameRecord& x, const KeyFrameRecord& y) { return x.frame < y.frame; });
                movement.bones.push_back(std::move(bone));
            });
            animation.movements.push_back(std::move(movement));
        });
        out.animations.push_back(std::move(animation));
    });
    return true;
}

} // namespace studio
} // namespace engine
