// Our skeleton JSON and atlas text formats (docs/formats/skeleton.md). Every
// value's kind is checked before it is read; the first fault refuses the
// whole skeleton with one log line.

#include <rapidjson/document.h>

#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace spine {

namespace {

using rapidjson::Value;

// Builds a SkeletonData from the two texts in one pass, resolving names to indices or pointers as
// it goes. parseSkeleton() runs the readers in dependency order: atlas regions, bones, slots,
// skins, events, then animations, each looking up names that earlier readers stored. Small helpers
// fetch members with a default or check their kind, and fail() reports a fault by throwing
// ReadError with the path of the offending value. parseSkeleton() catches it, logs it and drops
// the half-filled data, so callers get a complete skeleton or null.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets callers use a value straight after the check that guards it, with no
// else branch.
[[noreturn]] void fail(const std::string& where, const std::string& why) { throw ReadError(where + ": " + why); }

// An absent member gives the fallback, but a present one of the wrong kind is a fault, so a
// mistyped value can't pass as the default. `object` has to be a JSON object already, since
// FindMember() requires one.
float numberOr(const Value& object, const char* key, float fallback, const std::string& where) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd())
        return fallback;
    if (!it->value.IsNumber() || !std::isfinite(it->value.GetDouble()))
        fail(where + "." + key, "expected a finite number");
    return static_cast<float>(it->value.GetDouble());
}

std::string stringOr(const Value& object, const char* key, const std::string& fallback, const std::string& where) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd())
        return fallback;
    if (!it->value.IsString())
        fail(where + "." + key, "expected a string");
    return it->value.GetString();
}

// Returns the member whatever its kind, so arrays and numbers are fetched through it as well and
// the caller must check the kind itself. The reference points into the document and is valid as
// long as that is.
const Value& objectAt(const Value& parent, const char* key, const std::string& where, bool required) {
    // Stands in for an absent optional section: it passes the caller's IsObject() check and its
    // loop then runs zero times. It is static because a reference to it is returned.
    static const Value empty(rapidjson::kObjectType);
    auto it = parent.FindMember(key);
    if (it == parent.MemberEnd()) {
        if (required)
            fail(where, std::string("missing \"") + key + "\"");
        return empty;
    }
    return it->value;
}

Color readColor(const Value& v, const std::string& where) {
    if (!v.IsArray() || v.Size() != 4)
        fail(where, "a colour is four numbers");
    float c[4];
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!v[i].IsNumber())
            fail(where, "a colour is four numbers");
        c[i] = static_cast<float>(v[i].GetDouble());
    }
    return Color{c[0], c[1], c[2], c[3]};
}

// ---- atlas ----

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    // Text made up of blanks has no first character to keep, so npos is tested before the length
    // is computed. Stripping "\r" lets files with Windows line ends read the same.
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool readTwoInts(const std::string& text, int* a, int* b) {
    char comma = 0;
    std::istringstream in(text);
    // The separator has to be compared: "12 40" would otherwise parse as 12, the character '4' and
    // 0. Blanks around the comma are skipped by the stream, so "12, 40" gives 12 and 40. The
    // outputs may be changed even on failure.
    return (in >> *a >> comma >> *b) && comma == ',' && *a >= 0 && *b >= 0;
}

// A small state machine over lines: `page` applies to the regions after it, and `region` is the
// one that "xy" and "size" lines fill in. A region lacking either line keeps zeros for it.
void readAtlas(const std::string& text, const std::string& folder, SkeletonData& data) {
    std::istringstream in(text);
    std::string line, page;
    AtlasRegion* region = nullptr;
    int number = 0;
    // Kept across pages, because skins look regions up by name alone and a name must mean one
    // region in the whole atlas.
    std::set<std::string> names;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = "atlas line " + std::to_string(number);
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#')
            continue;
        // Only the first colon splits the line, so a value may contain more of them.
        const size_t colon = content.find(':');
        if (colon == std::string::npos)
            fail(where, "expected key: value");
        const std::string key = trim(content.substr(0, colon));
        const std::string value = trim(content.substr(colon + 1));
        if (key == "page") {
            page = folder + value;
            // Ends the current region, so a stray "xy" after a new page is refused instead of
            // altering a region of the previous page.
            region = nullptr;
        } else if (key == "region") {
            if (page.empty())
                fail(where, "a region before any page");
            if (!names.insert(value).second)
                fail(where, "region \"" + value + "\" given twice");
            data.regions.push_back(std::make_unique<AtlasRegion>());
            // The regions are held by unique_ptr, so this pointer, and those the attachments take
            // later, stay valid while the vector grows.
            region = data.regions.back().get();
            region->name = value;
            region->page = page;
        } else if (key == "xy" || key == "size") {
            if (!region)
                fail(where, key + " outside a region");
            int a = 0, b = 0;
            if (!readTwoInts(value, &a, &b))
                fail(where, "expected two numbers");
            if (key == "xy")
                region->x = a, region->y = b;
            else
                region->width = a, region->height = b;
        } else {
            fail(where, "unknown key \"" + key + "\"");
        }
    }
}

// ---- skeleton ----

void readBones(const Value& root, SkeletonData& data, float scale) {
    const Value& bones = objectAt(root, "bones", "skeleton", true);
    if (!bones.IsArray() || bones.Empty())
        fail("bones", "expected a list with at least the root bone");
    for (rapidjson::SizeType i = 0; i < bones.Size(); ++i) {
        const std::string where = "bones[" + std::to_string(i) + "]";
        const Value& b = bones[i];
        if (!b.IsObject())
            fail(where, "expected an object");
        BoneData bone;
        bone.name = stringOr(b, "name", "", where);
        if (bone.name.empty() || data.findBone(bone.name) >= 0)
            fail(where, "a bone needs a name of its own");
        const std::string parent = stringOr(b, "parent", "", where);
        if (!parent.empty()) {
            // A bone naming itself fails here too, as it isn't in the list yet. The first bone
            // can't name any parent for the same reason, so there is exactly one root.
            bone.parent = data.findBone(parent);
            if (bone.parent < 0)
                fail(where + ".parent", "unknown bone \"" + parent + "\" (parents come first)");
        } else if (i != 0) {
            fail(where, "only the first bone may have no parent");
        }
        // Only lengths take the scale; angles and scale factors are independent of the skeleton's
        // size.
        bone.x = numberOr(b, "x", 0, where) * scale;
        bone.y = numberOr(b, "y", 0, where) * scale;
        bone.rotation = numberOr(b, "rotation", 0, where);
        bone.scaleX = numberOr(b, "scaleX", 1, where);
        bone.scaleY = numberOr(b, "scaleY", 1, where);
        bone.shearX = numberOr(b, "shearX", 0, where);
        bone.shearY = numberOr(b, "shearY", 0, where);
        data.bones.push_back(bone);
    }
}

void readSlots(const Value& root, SkeletonData& data) {
    if (!root.HasMember("slots"))
        return;
    const Value& slots = root["slots"];
    if (!slots.IsArray())
        fail("slots", "expected a list");
    for (rapidjson::SizeType i = 0; i < slots.Size(); ++i) {
        const std::string where = "slots[" + std::to_string(i) + "]";
        const Value& s = slots[i];
        if (!s.IsObject())
            fail(where, "expected an object");
        SlotData slot;
        slot.name = stringOr(s, "name", "", where);
        if (slot.name.empty() || data.findSlot(slot.name) >= 0)
            fail(where, "a slot needs a name of its own");
        const std::string bone = stringOr(s, "bone", "", where);
        // A missing "bone" arrives as "" and is refused, since no stored bone has an empty name.
        slot.bone = data.findBone(bone);
        if (slot.bone < 0)
            fail(where + ".bone", "unknown bone \"" + bone + "\"");
        // Without a "color" the slot keeps the default of 1 in all four channels.
        if (s.HasMember("color"))
            slot.color = readColor(s["color"], where + ".color");
        slot.attachment = stringOr(s, "attachment", "", where);
        data.slots.push_back(slot);
    }
}

// The result is owned by `data`, so attachments holding it must not outlive the skeleton.
const AtlasRegion* findRegion(const SkeletonData& data, const std::string& name) {
    for (const auto& region : data.regions)
        if (region->name == name)
            return region.get();
    return nullptr;
}

// Needs the regions and slots to be read already. Attachments end up under the slot's index, not
// its name, and each is tied to its atlas region here so that drawing needs no lookup by name.
void readSkins(const Value& root, SkeletonData& data, float scale) {
    const Value& skins = objectAt(root, "skins", "skeleton", false);
    if (!skins.IsObject())
        fail("skins", "expected an object keyed by skin name");
    for (const auto& skinEntry : skins.GetObject()) {
        const std::string skinName = skinEntry.name.GetString();
        if (!skinEntry.value.IsObject())
            fail("skins." + skinName, "expected an object keyed by slot name");
        // Creates the entry before its slots are read, so a skin with no attachments still exists
        // by name.
        Skin& skin = data.skins[skinName];
        for (const auto& slotEntry : skinEntry.value.GetObject()) {
            const std::string where = "skins." + skinName + "." + slotEntry.name.GetString();
            const int slot = data.findSlot(slotEntry.name.GetString());
            if (slot < 0 || !slotEntry.value.IsObject())
                fail(where, "not a slot of the skeleton");
            for (const auto& attachmentEntry : slotEntry.value.GetObject()) {
                const std::string at = where + "." + attachmentEntry.name.GetString();
                const Value& a = attachmentEntry.value;
                if (!a.IsObject())
                    fail(at, "expected an object");
                RegionAttachment attachment;
                attachment.name = attachmentEntry.name.GetString();
                // The attachment's own name doubles as the region name; "region" is needed only
                // where they differ, such as two attachments showing one image.
                const std::string region = stringOr(a, "region", attachment.name, at);
                attachment.region = findRegion(data, region);
                if (!attachment.region)
                    fail(at, "no region \"" + region + "\" in the atlas");
                attachment.x = numberOr(a, "x", 0, at) * scale;
                attachment.y = numberOr(a, "y", 0, at) * scale;
                attachment.rotation = numberOr(a, "rotation", 0, at);
                attachment.scaleX = numberOr(a, "scaleX", 1, at);
                attachment.scaleY = numberOr(a, "scaleY", 1, at);
                // The size falls back to the region's pixels and is scaled either way: with scale
                // 0.5 a 64 pixel region gives 32, and an explicit width of 100 gives 50.
                attachment.width = numberOr(a, "width", static_cast<float>(attachment.region->width), at) * scale;
                attachment.height = numberOr(a, "height", static_cast<float>(attachment.region->height), at) * scale;
                skin[slot][attachment.name] = attachment;
            }
        }
    }
}

// Lays the values present in `v` over `base` and leaves the rest alone. Definitions start from an
// empty event, keys from the definition: with int 3 and float 0.5 defined, a key giving int 7
// fires with 7 and 0.5. The name comes along in `base`.
EventData readEventValues(const Value& v, EventData base, const std::string& where) {
    auto it = v.FindMember("int");
    if (it != v.MemberEnd()) {
        if (!it->value.IsInt())
            fail(where + ".int", "expected an integer");
        base.intValue = it->value.GetInt();
    }
    base.floatValue = numberOr(v, "float", base.floatValue, where);
    if (v.HasMember("string")) {
        base.stringValue = stringOr(v, "string", "", where);
        // Records that a string was given, which an empty stringValue alone couldn't tell.
        base.hasString = true;
    }
    return base;
}

void readEvents(const Value& root, SkeletonData& data) {
    const Value& events = objectAt(root, "events", "skeleton", false);
    if (!events.IsObject())
        fail("events", "expected an object keyed by event name");
    for (const auto& entry : events.GetObject()) {
        const std::string name = entry.name.GetString();
        if (!entry.value.IsObject())
            fail("events." + name, "expected an object");
        EventData event;
        event.name = name;
        data.events[name] = readEventValues(entry.value, event, "events." + name);
    }
}

// Keys of one timeline: sorted by time, values by kind, a stepped curve kept.
void readKeys(const Value& list, Timeline& timeline, float scale, const std::string& where, float* duration) {
    if (!list.IsArray())
        fail(where, "expected a list of keys");
    // Below any allowed time, so the first key passes the order test even at 0. Equal times are
    // accepted.
    float last = -1;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Value& k = list[i];
        if (!k.IsObject())
            fail(at, "expected an object");
        Key key;
        key.time = numberOr(k, "time", 0, at);
        if (key.time < 0 || key.time < last)
            fail(at, "key times must be sorted and not negative");
        last = key.time;
        *duration = std::max(*duration, key.time);
        const std::string curve = stringOr(k, "curve", "linear", at);
        if (curve != "linear" && curve != "stepped")
            fail(at + ".curve", "expected \"linear\" or \"stepped\"");
        key.stepped = curve == "stepped";
        // Absent values take the neutral pose for their kind: 0 for angles, offsets and shear, 1
        // for scale. Only Translate holds lengths and so takes the skeleton's scale.
        switch (timeline.kind) {
            case TimelineKind::Rotate:
                key.values[0] = numberOr(k, "angle", 0, at);
                break;
            case TimelineKind::Translate:
                key.values[0] = numberOr(k, "x", 0, at) * scale;
                key.values[1] = numberOr(k, "y", 0, at) * scale;
                break;
            case TimelineKind::Scale:
                key.values[0] = numberOr(k, "x", 1, at);
                key.values[1] = numberOr(k, "y", 1, at);
                break;
            case TimelineKind::Shear:
                key.values[0] = numberOr(k, "x", 0, at);
                key.values[1] = numberOr(k, "y", 0, at);
                break;
            case TimelineKind::Color: {
                // Unlike the other kinds a colour has no default, so a key without one is a fault.
                const Color c = readColor(objectAt(k, "color", at, true), at + ".color");
                key.values[0] = c.r, key.values[1] = c.g, key.values[2] = c.b, key.values[3] = c.a;
                break;
            }
            case TimelineKind::Attachment:
                // Names can't be blended, so the key holds until the next one whatever its "curve"
                // says. One name is added per key, which keeps names[i] beside keys[i].
                key.stepped = true;
                timeline.names.push_back(stringOr(k, "name", "", at));
                break;
            case TimelineKind::Event:
                // The caller fills in the events afterwards, because it needs the skeleton's
                // definitions for them.
                break;
        }
        timeline.keys.push_back(key);
    }
}

// Makes one timeline per animated property of a bone or slot, plus at most one for events. Targets
// are resolved to indices here, so bones, slots and event definitions must have been read before.
void readAnimations(const Value& root, SkeletonData& data, float scale) {
    const Value& animations = objectAt(root, "animations", "skeleton", false);
    if (!animations.IsObject())
        fail("animations", "expected an object keyed by animation name");
    static const std::pair<const char*, TimelineKind> boneKinds[] = {{"rotate", TimelineKind::Rotate},
                                                                     {"translate", TimelineKind::Translate},
                                                                     {"scale", TimelineKind::Scale},
                                                                     {"shear", TimelineKind::Shear}};
    static const std::pair<const char*, TimelineKind> slotKinds[] = {{"color", TimelineKind::Color},
                                                                     {"attachment", TimelineKind::Attachment}};
    for (const auto& entry : animations.GetObject()) {
        AnimationData animation;
        animation.name = entry.name.GetString();
        const std::string where = "animations." + animation.name;
        const Value& a = entry.value;
        if (!a.IsObject())
            fail(where, "expected an object");
        const Value& bones = objectAt(a, "bones", where, false);
        if (!bones.IsObject())
            fail(where + ".bones", "expected an object keyed by bone name");
        for (const auto& boneEntry : bones.GetObject()) {
            const std::string at = where + ".bones." + boneEntry.name.GetString();
            const int bone = data.findBone(boneEntry.name.GetString());
            if (bone < 0 || !boneEntry.value.IsObject())
                fail(at, "not a bone of the skeleton");
            // Going through the table rather than the JSON members gives a bone's timelines a
            // fixed order: rotate, translate, scale, shear.
            for (const auto& [key, kind] : boneKinds) {
                if (!boneEntry.value.HasMember(key))
                    continue;
                Timeline timeline;
                timeline.kind = kind;
                timeline.target = bone;
                readKeys(boneEntry.value[key], timeline, scale, at + "." + key, &animation.duration);
                animation.timelines.push_back(std::move(timeline));
            }
        }
        const Value& slots = objectAt(a, "slots", where, false);
        if (!slots.IsObject())
            fail(where + ".slots", "expected an object keyed by slot name");
        for (const auto& slotEntry : slots.GetObject()) {
            const std::string at = where + ".slots." + slotEntry.name.GetString();
            const int slot = data.findSlot(slotEntry.name.GetString());
            if (slot < 0 || !slotEntry.value.IsObject())
                fail(at, "not a slot of the skeleton");
            for (const auto& [key, kind] : slotKinds) {
                if (!slotEntry.value.HasMember(key))
                    continue;
                Timeline timeline;
                timeline.kind = kind;
                timeline.target = slot;
                readKeys(slotEntry.value[key], timeline, scale, at + "." + key, &animation.duration);
                animation.timelines.push_back(std::move(timeline));
            }
        }
        if (a.HasMember("events")) {
            Timeline timeline;
            timeline.kind = TimelineKind::Event;
            // Must come before the loop below: it makes sure the list is an array of objects,
            // which Size() and the member lookups rely on.
            readKeys(a["events"], timeline, scale, where + ".events", &animation.duration);
            for (rapidjson::SizeType i = 0; i < a["events"].Size(); ++i) {
                const std::string at = where + ".events[" + std::to_string(i) + "]";
                const std::string name = stringOr(a["events"][i], "name", "", at);
                auto defined = data.events.find(name);
                if (defined == data.events.end())
                    fail(at, "unknown event \"" + name + "\"");
                // One event per key in the same order, so events[i] fires at keys[i].time.
                timeline.events.push_back(readEventValues(a["events"][i], defined->second, at));
            }
            animation.timelines.push_back(std::move(timeline));
        }
        // An explicit "duration" can only lengthen the animation: with a last key at 1.2, a value
        // of 1 leaves 1.2 and a value of 2 gives 2, holding time after the last key.
        animation.duration = std::max(animation.duration, numberOr(a, "duration", 0, where));
        data.animations.push_back(std::move(animation));
    }
}

} // namespace

// A linear search, also used while the list is being filled, when it sees just the bones read so
// far. Gives -1 for an unknown name, which the readers turn into a fault.
int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The pointer leads into the animations vector, so it is good only while the skeleton is alive and
// unchanged.
const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations)
        if (animation.name == name)
            return &animation;
    return nullptr;
}

std::shared_ptr<const SkeletonData> parseSkeleton(const std::string& skeletonJson, const std::string& atlasText,
                                                  const std::string& atlasFolder, float scale,
                                                  const std::string& source) {
    auto data = std::make_shared<SkeletonData>();
    rapidjson::Document doc;
    JsonTextError jsonError;
    // Syntax errors are reported apart from the faults below because they have an offset in the
    // text rather than a path.
    if (!parseJsonText(doc, skeletonJson, jsonError, {kJsonMaxDepth, true})) {
        log("Spine: cannot read skeleton %s: offset %zu: %s", source.c_str(), jsonError.offset,
            jsonError.reason.c_str());
        return nullptr;
    }
    try {
        // NaN would slip through the `<= 0` comparison, hence the separate finiteness test.
        if (!std::isfinite(scale) || scale <= 0)
            fail("scale", "must be a positive number");
        readAtlas(atlasText, atlasFolder, *data);
        // Checked before the first member lookup, which needs an object; the text may hold valid
        // JSON of another kind, such as a list.
        if (!doc.IsObject())
            fail("skeleton", "expected an object");
        const Value& version = objectAt(doc, "version", "skeleton", true);
        if (!version.IsInt() || version.GetInt() != 1)
            fail("version", "only version 1 is known");
        // This order matters: slots name bones, skins name slots and regions, and animations name
        // bones, slots and events. A reader moved ahead of what it looks up would refuse good
        // files as having unknown names.
        readBones(doc, *data, scale);
        readSlots(doc, *data);
        readSkins(doc, *data, scale);
        readEvents(doc, *data);
        readAnimations(doc, *data, scale);
    } catch (const ReadError& e) {
        log("Spine: cannot read skeleton %s: %s", source.c_str(), e.what());
        return nullptr;
    }
    return data;
}

} // namespace spine
} // namespace engine
