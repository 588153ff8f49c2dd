/*
 * Turns the parsed JSON of an armature file into plain records, section by section: textures,
 * sprite sheets, armatures, then animations. JsonSectionReader finds and checks each value, while
 * nested lambdas follow the nesting of the file, each filling a local record that is moved into
 * its parent's list once its own children are read. A path string such as "a.b[2]" grows alongside
 * so that a logged problem points at the exact entry. Records start with their defaults, and a bad
 * value or entry does not stop the rest from being read.
 */
#include "engine/studio/armature/ArmatureFileReader.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/studio/JsonSectionReader.h"

namespace engine {
namespace studio {

namespace {
using JsonValue = rapidjson::Value;
// The file gives angles in degrees and the records hold radians; every conversion in either
// direction goes through this factor.
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// Shared by bind poses, display skins and key frames. "rotation" sets both skews, then "skewX" or
// "skewY" replaces its own side, so the order of these blocks matters. With rotation 90 and skewY
// 30, out.skewX is about 1.571 and out.skewY about 0.524.
void readPose(const JsonSectionReader& r, const JsonValue& o, const std::string& path, PoseRecord& out) {
    r.number(o, "x", path, out.x);
    r.number(o, "y", path, out.y);
    float degrees = 0.0f;
    if (r.find(o, "rotation")) {
        r.number(o, "rotation", path, degrees);
        out.skewX = out.skewY = degrees * kRadiansPerDegree;
    }
    if (r.find(o, "skewX")) {
        // Starts from the current skew turned back into degrees, so that if the reader stores
        // nothing for a value of the wrong kind, the angle set by "rotation" survives the
        // conversion below.
        degrees = out.skewX / kRadiansPerDegree;
        r.number(o, "skewX", path, degrees);
        out.skewX = degrees * kRadiansPerDegree;
    }
    if (r.find(o, "skewY")) {
        degrees = out.skewY / kRadiansPerDegree;
        r.number(o, "skewY", path, degrees);
        out.skewY = degrees * kRadiansPerDegree;
    }
    r.number(o, "scaleX", path, out.scaleX);
    r.number(o, "scaleY", path, out.scaleY);
    r.integer(o, "z", path, out.z, -1000000, 1000000);
}

// Maps the type name to the number kept in DisplayRecord. A display without a type counts as a
// sprite, and so does one with an unknown name, after it has been reported.
int displayType(const JsonSectionReader& r, const JsonValue& d, const std::string& path) {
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

void readKeyFrame(const JsonSectionReader& r, const JsonValue& f, const std::string& path, KeyFrameRecord& out) {
    r.integer(f, "frame", path, out.frame, 0);
    readPose(r, f, path, out.pose);
    r.boolean(f, "tween", path, out.tween);
    r.integer(f, "easing", path, out.easing, -2, 1000);
    // The lower limit here is -1, one below the first display index, while frame numbers start at
    // 0.
    r.integer(f, "display", path, out.display, -1);
    r.text(f, "event", path, out.event);
    if (const JsonValue* color = JsonSectionReader::find(f, "color")) {
        if (!color->IsObject()) {
            r.wrongKind(path + ".color", "an object");
        } else {
            // Set by the presence of the object, not by its channels: {"r": 128} gives a colour of
            // 128, 255, 255, 255, because the channels left out keep the record's 255.
            out.hasColor = true;
            r.integer(*color, "r", path + ".color", out.r, 0, 255);
            r.integer(*color, "g", path + ".color", out.g, 0, 255);
            r.integer(*color, "b", path + ".color", out.b, 0, 255);
            r.integer(*color, "a", path + ".color", out.a, 0, 255);
        }
    }
}
} // namespace

// Appends to out without clearing it, so the caller passes an empty record unless it wants to
// gather several files in one. The result is true even when entries were dropped on the way.
bool readArmatureFile(const rapidjson::Value& doc, const std::string& label, ArmatureFileRecord& out) {
    if (!doc.IsObject()) {
        log("%s: armature: the file is not a JSON object", label.c_str());
        return false;
    }
    JsonSectionReader r(label, "armature");
    r.objects(doc, "textures", "", [&](const JsonValue& t, const std::string& path) {
        TextureRecord texture;
        r.text(t, "name", path, texture.name);
        r.number(t, "width", path, texture.width);
        r.number(t, "height", path, texture.height);
        r.number(t, "pivotX", path, texture.pivotX);
        r.number(t, "pivotY", path, texture.pivotY);
        if (const JsonValue* contours = JsonSectionReader::find(t, "contours")) {
            if (!contours->IsArray()) {
                r.wrongKind(path + ".contours", "an array");
            } else {
                for (rapidjson::SizeType i = 0; i < contours->Size(); ++i) {
                    const JsonValue& c = (*contours)[i];
                    // The index is the position in the file, counting skipped contours too, so a
                    // message about contours[2] can be found even if contours[1] was left out.
                    const std::string cpath = path + ".contours[" + std::to_string(i) + "]";
                    if (!c.IsArray()) {
                        r.wrongKind(cpath, "an array");
                        // Drops just this contour; the ones after it are still read.
                        continue;
                    }
                    std::vector<std::pair<float, float>> vertices;
                    r.eachObject(c, cpath, [&](const JsonValue& vertex, const std::string& vpath) {
                        // A vertex that lacks a coordinate gets 0 for it, and is still added, so
                        // the number of vertices matches the objects in the array.
                        float x = 0.0f, y = 0.0f;
                        r.number(vertex, "x", vpath, x);
                        r.number(vertex, "y", vpath, y);
                        vertices.emplace_back(x, y);
                    });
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
        // A sheet needs its plist name to be kept, while the image name may stay empty.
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
            // The pose keys sit directly in the bone's object, beside "name" and "parent", hence
            // the same path as the bone. The same holds for displays and key frames.
            readPose(r, b, bpath, bone.bind);
            r.objects(b, "displays", bpath, [&](const JsonValue& d, const std::string& dpath) {
                DisplayRecord display;
                display.type = displayType(r, d, dpath);
                r.text(d, "name", dpath, display.name);
                readPose(r, d, dpath, display.skin);
                bone.displays.push_back(std::move(display));
            });
            // Checked after the displays are read, so problems inside a nameless bone are logged
            // as well before the bone is left out with all its displays.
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
            // Negative rates are raised to 0, so -24 becomes 0, while a movement that gives no
            // rate keeps the record's 60.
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
                // Files may list frames in any order, but MovementBoneRecord promises frame order.
                // The sort is stable, so frames with the same number keep their order in the file:
                // 10, 0, 10 becomes 0, then the first 10, then the second.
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
